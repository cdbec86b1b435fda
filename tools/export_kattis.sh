#!/usr/bin/env bash
# Turns a judge directory of any task (verseny.dat, TASK.be<id>, TASK.ki<id>,
# and TASK.task, which names the task's folder of tasks/; the first task of
# tasks/tasks.txt when there is none) into a problem package of the Kattis problem package format,
# version "legacy", which DOMjudge and Kattis load:
#
#   tools/export_kattis.sh [options] JUDGE_DIR OUTDIR [TASK]
#
# The package is made as OUTDIR/<name>, <name> being the task's name in
# lower case with everything but a-z and 0-9 left out; an existing one is
# never overwritten. TASK picks the catalogue entry (upper and lower case do
# not matter, as for the checker); without it every task of the catalogue
# becomes a package of its own, a contest's one export. The catalogue is
# read by kvcat: the checker's own reading rules, every value
# range-checked. docs/judges.md describes the package.
#
# The tools (kvcat) are taken from $KV_TOOLS_DIR when set, else from
# build/plain/tools, which is configured and built when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=script_support.sh
source "$root/tools/script_support.sh"
me=tools/export_kattis.sh
synopsis="$me [--submissions DIR] [--examples] [--license NAME [--rights-owner WHO]]"
synopsis+=" JUDGE_DIR OUTDIR [TASK]"
licenses="unknown, public domain, cc0, cc by, cc by-sa, educational, permission"
kinds="accepted wrong_answer time_limit_exceeded run_time_error"

help() {
  cat <<EOF
usage: $synopsis
Makes a problem package (Kattis problem package format, version legacy) of a
task of the judge directory, with the check as its output validator, for
DOMjudge, Kattis and problemtools.
  JUDGE_DIR           verseny.dat and the task's tests TASK.be<id>, TASK.ki<id>
  OUTDIR              the package is made as OUTDIR/<name> (the task's name in
                      lower case, letters and digits only); never overwritten
  TASK                the catalogue entry (any letter case); without it, every
                      task of the catalogue, each a package OUTDIR/<name>
  --submissions DIR   the organiser's own submissions: DIR's subdirectories
                      $kinds
                      (any of them), copied as they are into submissions/;
                      for every task of a catalogue of several, DIR/TASK/ of
                      each task that has one (TASK as the catalogue spells it)
  --examples          also the example contestants wrong.cpp, slow.cpp, crash.cpp
  --license NAME      problem.yaml's license, one of: $licenses
                      (default unknown)
  --rights-owner WHO  problem.yaml's rights_owner: needed for every license but
                      unknown and public domain, which take none
The package's uuid is made once and kept in JUDGE_DIR/TASK.uuid, so that every
export of the task gives the same one. The reference solver is always the
package's first accepted submission.
Standard output: the package's path, one a line. Exit status: 0 made; 1 the judge
directory, the catalogue or the submissions cannot be used (the reason on
standard error); 2 wrong arguments.
EOF
  exit 0
}
wrong() {
  echo "export_kattis: $*" >&2
  echo "usage: $synopsis" >&2
  exit 2
}
fail() {
  echo "export_kattis: $*" >&2
  exit 1
}


submissions='' examples=0 license=unknown owner='' owner_given=0
positional=()
[ $# -eq 1 ] && case $1 in -h | --help) help ;; esac
while [ $# -gt 0 ]; do
  case $1 in
    --examples) examples=1; shift; continue ;;
    --submissions | --license | --rights-owner)
      [ $# -ge 2 ] || wrong "$1 needs a value" ;;
    -?*) wrong "unknown option '$1'" ;;
    *) positional+=("$1"); shift; continue ;;
  esac
  case $1 in
    --submissions) submissions=$2 ;;
    --license) license=$2 ;;
    --rights-owner) owner=$2; owner_given=1 ;;
  esac
  shift 2
done
[ ${#positional[@]} -ge 2 ] && [ ${#positional[@]} -le 3 ] ||
  wrong "takes JUDGE_DIR, OUTDIR and at most a TASK, not ${#positional[@]} arguments"
case ",${licenses//, /,}," in
  *",$license,"*) ;;
  *) wrong "the license '$license' is none of: $licenses" ;;
esac
case $license in
  unknown | "public domain")
    [ $owner_given -eq 0 ] || wrong "a license of $license takes no rights owner" ;;
  *) [ -n "$owner" ] || wrong "the license $license needs --rights-owner" ;;
esac
[[ $owner != *$'\n'* ]] || wrong "the rights owner is one line"
judge=${positional[0]}
outdir=${positional[1]}
want=${positional[2]:-}
[ -z "$submissions" ] || [ -d "$submissions" ] || wrong "--submissions $submissions is no directory"

# A catalogue of several tasks without TASK: a package of each, every entry
# and its files checked and every package's place found free before any is
# made; then each made by this script for its task, and all of them taken
# back when one fails.
if [ -z "$want" ]; then
  kv_task_names "$judge"
  if [ ${#kv_names[@]} -gt 1 ]; then
    declare -A taken=()
    for name in "${kv_names[@]}"; do
      kv_read_entry "$judge" "$name"
      kv_short_name package
      [ -z "${taken[$kv_short]:-}" ] ||
        fail "the tasks ${taken[$kv_short]} and $kv_name would both be the package $outdir/$kv_short"
      taken[$kv_short]=$kv_name
      [ ! -e "$outdir/$kv_short" ] || fail "$outdir/$kv_short exists already"
    done
    made=()
    for name in "${kv_names[@]}"; do
      options=()
      [ $examples -eq 0 ] || options+=(--examples)
      options+=(--license "$license")
      [ $owner_given -eq 0 ] || options+=(--rights-owner "$owner")
      [ -z "$submissions" ] || [ ! -d "$submissions/$name" ] ||
        options+=(--submissions "$submissions/$name")
      if ! package=$(bash "$root/tools/export_kattis.sh" "${options[@]}" "$judge" "$outdir" \
        "$name"); then
        [ ${#made[@]} -eq 0 ] || rm -rf "${made[@]}"
        fail "the package of $name could not be made: none is made"
      fi
      made+=("$package")
      echo "$package"
    done
    exit 0
  fi
fi

if [ -n "$submissions" ]; then
  for f in "$submissions"/* "$submissions"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    case " $kinds " in
      *" ${f##*/} "*) [ -d "$f" ] || fail "$f is no directory" ;;
      *) fail "$f is none of the submission kinds ($kinds)" ;;
    esac
  done
fi
# Every value of the entry read by the checker's own reader, range-checked.
kv_read_entry "$judge" "$want"
name=$kv_name
limit=$kv_limit
tests=$kv_tests
ids=("${kv_ids[@]}")
kv_short_name package
short=$kv_short
# The task's own parts: its folder's check, solver, statement and sample.
kv_judge_type "$judge" "$name"
kv_task_conf "$kv_judge_type"
type=$kv_task_type

pkg=$outdir/$short
[ ! -e "$pkg" ] || fail "$pkg exists already"

# The package's uuid: made once, then kept beside the tests, so that a new
# export of the task is taken for the same problem.
uuid_file=$judge/$name.uuid
uuid_form='^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
if [ ! -e "$uuid_file" ]; then
  made=$(cat /proc/sys/kernel/random/uuid)
  [[ $made =~ $uuid_form ]] || fail "no uuid could be made"
  { printf '%s\r\n' "$made" >"$uuid_file.$$" && mv -n "$uuid_file.$$" "$uuid_file"; } 2>/dev/null ||
    { rm -f "$uuid_file.$$"; fail "the package's uuid cannot be kept in $uuid_file"; }
fi
uuid=$(head -c 100 "$uuid_file" | tr -d '\r\n')
[[ $uuid =~ $uuid_form ]] || fail "$uuid_file holds no uuid"

mkdir -p "$pkg"/data/sample "$pkg"/data/secret "$pkg"/problem_statement \
  "$pkg/submissions/accepted/$kv_task_solver"

# Test data: the package's text files end their lines with LF alone. The
# checker's reader takes CR LF and LF alike as one line end, so the values
# read, and every verdict, stay the same.
for ((k = 1; k <= tests; k++)); do
  id=${ids[k - 1]}
  num=$(printf '%02d' "$k")
  sed 's/\r$//' "$judge/$name.be$id" >"$pkg/data/secret/$num.in"
  sed 's/\r$//' "$judge/$name.ki$id" >"$pkg/data/secret/$num.ans"
done
# The sample, shown with the statement, is none of the secret tests: the
# task's own, from its folder.
read -r sample_in sample_ans <<<"$kv_task_sample"
for f in "$sample_in" "$sample_ans" "$kv_task_statement"; do
  [ -n "$f" ] && [ -f "$kv_task_dir/$f" ] || { rm -rf "$pkg"; fail "tasks/$type has no sample or statement '$f'"; }
done
sed 's/\r$//' "$kv_task_dir/$sample_in" >"$pkg/data/sample/01.in"
sed 's/\r$//' "$kv_task_dir/$sample_ans" >"$pkg/data/sample/01.ans"
# A validator program: the one check's sources and a main, built by the
# judging system with the build script beside them. The directory is flat:
# DOMjudge takes a validator's files by their base names alone, so the
# build script lays the sources out in the tree their includes name.
# The .h and .cpp files of project directory $1 that define no main, less
# the names that follow.
sources() {
  local dir=$1 f skip
  shift
  for f in $(cd "$root/$dir" && echo *.h *.cpp); do
    for skip in "$@"; do [ "$f" = "$skip" ] && continue 2; done
    grep -q '^int main(' "$root/$dir/$f" && continue
    # A fuzz target is a program of its own, built by fuzz/.
    case $f in *_fuzz.cpp) continue ;; esac
    printf '%s ' "$f"
  done
}

# The headers of project directory $1, none when it has none.
headers() {
  local f
  for f in "$root/$1"/*.h; do [ -f "$f" ] && printf '%s ' "${f##*/}"; done
  return 0
}

# copy_program DIR MAIN BINARY [FLAG...]: the program in DIR, its run script
# passing the FLAGs before the judging system's arguments.
copy_program() {
  local dir=$1 main=$2 binary=$3
  shift 3
  local flags="${*:+ $*}"
  # Every source of the libraries the check is made of; the process entries
  # of the other programs stay out (a file that defines main, and the
  # framework's own entry with its command line).
  local -a parts=(
    "textio:$(sources textio)"
    "geom:$(sources geom)"
    "kvalor:$(sources kvalor kvalor_main.cpp arguments.cpp)"
    "programs:$(sources programs checker_main.cpp)"
    "tasks/$type:$(headers "tasks/$type") $kv_task_check_sources"
  )
  # The program's own main, in the directory it comes from.
  local i
  for i in "${!parts[@]}"; do
    [ "${parts[i]%%:*}" = "${main%/*}" ] && parts[i]+=" ${main##*/}"
  done
  mkdir -p "$dir"
  local layout="" part sub files f
  for part in "${parts[@]}"; do
    sub=${part%%:*}
    files=${part#*:}
    for f in $files; do cp "$root/$sub/$f" "$dir/$f"; done
    layout+="mkdir -p src/$sub && cp $files src/$sub/"$'\n'
  done
  cat >"$dir/build" <<EOF
#!/bin/sh
# Builds $binary from the sources beside this script, with the flags the
# check is made with: C++20, no fused or excess-precision floating point.
set -e
cd "\$(dirname "\$0")"
rm -rf src
${layout}flags="-std=c++20 -O2 -ffp-contract=off -fno-optimize-sibling-calls"
case \$(uname -m) in i?86) flags="\$flags -msse2 -mfpmath=sse" ;; esac
\${CXX:-g++} \$flags -Isrc -o $binary \$(find src -name "*.cpp")
printf '#!/bin/sh
exec "\$(dirname "\$0")/$binary"$flags "\$@"
' >run
chmod +x run
EOF
  chmod +x "$dir/build"
}
copy_program "$pkg/output_validators/${type}_validator" programs/door_kattis.cpp "${type}_kattis"
# Test inputs are the organiser's: the input validator takes only the
# generator's form (--strict), so that it refuses every other spelling of
# a test, as the format's tools expect of it.
copy_program "$pkg/input_validators/${type}_input" programs/validator.cpp "${type}_input" --strict

# Copies project files (paths from the source tree's root) into the flat
# directory $1 with every project header they include, and the headers
# those include, each include rewritten to the header's base name: a
# judging system compiles a submission from its own directory alone, with
# no include path of its own (problemtools: g++ over the directory's
# sources). Only headers are followed; a routine a header declares and a
# source defines needs that source named too. Two files of one base name
# cannot share the flat directory: refused.
ship_alone() {
  local dest=$1 f inc base
  shift
  local -a todo=("$@")
  local -A shipped=()
  mkdir -p "$dest"
  while [ ${#todo[@]} -gt 0 ]; do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    base=${f##*/}
    if [ -n "${shipped[$base]:-}" ]; then
      [ "${shipped[$base]}" = "$f" ] && continue
      rm -rf "$pkg"
      fail "$f and ${shipped[$base]} would both be $dest/$base"
    fi
    shipped[$base]=$f
    [ -f "$root/$f" ] || { rm -rf "$pkg"; fail "the source tree has no $f"; }
    for inc in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$root/$f"); do
      [ -f "$root/$inc" ] ||
        { rm -rf "$pkg"; fail "$f includes $inc, which the source tree has not"; }
      todo+=("$inc")
    done
    sed 's|^#include "\([^"]*/\)\{0,1\}\([^"/]*\)"|#include "\2"|' "$root/$f" >"$dest/$base"
  done
}

# Submissions: the reference solver; the example contestants by what they
# do when asked for; the organiser's own.
solver_files=()
for f in $kv_task_solver_sources; do
  case $f in *.cpp) solver_files+=("tasks/$type/$f") ;; esac
done
ship_alone "$pkg/submissions/accepted/$kv_task_solver" "${solver_files[@]}"
if [ $examples -eq 1 ]; then
  # The task's example contestants, each "KIND:PATH" (task.conf).
  for f in $kv_task_examples; do
    ship_alone "$pkg/submissions/${f%%:*}" "${f#*:}"
  done
fi
# The organiser's submissions as they are (a link taken for what it leads
# to, so that the package stands alone), never over one made above.
if [ -n "$submissions" ]; then
  for kind in $kinds; do
    [ -d "$submissions/$kind" ] || continue
    mkdir -p "$pkg/submissions/$kind"
    for f in "$submissions/$kind"/* "$submissions/$kind"/.[!.]*; do
      [ -e "$f" ] || continue
      if [ -e "$pkg/submissions/$kind/${f##*/}" ]; then
        rm -rf "$pkg"
        fail "$f: the package has submissions/$kind/${f##*/} already"
      fi
      cp -RL "$f" "$pkg/submissions/$kind/"
    done
  done
fi

# The format has no key for a fixed time limit; the judging systems that
# take one (DOMjudge, and the statement tools of Kattis) read .timelimit.
echo "$limit" >"$pkg/.timelimit"
{
  cat <<EOF
# A problem package of the Kattis problem package format, version "legacy",
# made by tools/export_kattis.sh from the judge directory of task $name
# ($tests tests). The task's time limit, $limit s, stands in .timelimit.
problem_format_version: legacy
name: $name
uuid: $uuid
license: $license
EOF
  # A YAML string in double quotes: backslash and quote escaped.
  [ -z "$owner" ] || printf 'rights_owner: "%s"\n' "$(sed 's/[\\"]/\\&/g' <<<"$owner")"
  echo "validation: custom"
} >"$pkg/problem.yaml"
{
  printf '\\problemname{%s}\n\n' "$name"
  cat "$kv_task_dir/$kv_task_statement"
} >"$pkg/problem_statement/problem.en.tex"

echo "$pkg"
