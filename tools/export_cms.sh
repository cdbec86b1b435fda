#!/usr/bin/env bash
# Turns a judge directory of any task (verseny.dat, TASK.be<id>,
# TASK.ki<id>, and TASK.task, which names the task's folder of tasks/; the
# first task of tasks/tasks.txt when there is none) into a task directory that CMS imports with its italy_yaml
# loader (cmsImportTask):
#
#   tools/export_cms.sh [options] JUDGE_DIR OUTDIR [TASK]
#
# The task is made as OUTDIR/<name>, <name> being the task's name in lower
# case with everything but a-z and 0-9 left out; an existing one is never
# overwritten. TASK picks the catalogue entry as for export_kattis.sh.
# Without TASK, a catalogue of several tasks becomes one CMS contest that
# the same loader imports (cmsImportContest): OUTDIR/<contest> holding
# contest.yaml, which names every task, and each task's directory. The
# catalogue is read by kvcat: the checker's own reading rules, every value
# range-checked. docs/judges.md describes the task directory.
#
# The tools (kvcat) are taken from $KV_TOOLS_DIR when set, else from
# build/plain/tools; the checker from --checker, else from build/static,
# linked statically as CMS's workers prefer; each is built when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=script_support.sh
source "$root/tools/script_support.sh"
me=tools/export_cms.sh
synopsis="$me [--checker PATH] [--memory MIB] [--statement PDF] [--contest NAME] JUDGE_DIR OUTDIR [TASK]"

help() {
  cat <<EOF
usage: $synopsis
Makes a CMS task directory of the italy_yaml form (cmsImportTask) from a task
of the judge directory: a Batch task read from standard input and written to
standard output, with the check as its checker.
  JUDGE_DIR        verseny.dat and the task's tests TASK.be<id>, TASK.ki<id>
  OUTDIR           the task is made as OUTDIR/<name> (the task's name in lower
                   case, letters and digits only); never overwritten
  TASK             the catalogue entry (any letter case); without it, a
                   catalogue of several tasks becomes one contest (below)
  --checker PATH   the task's NAME_cms program to install as the checker, or
                   a directory holding each task's NAME_cms (NAME the task's
                   folder of tasks/) (default: built statically in
                   build/static when missing)
  --memory MIB     the memory limit in MiB, 16..65536 (256), of every task
  --statement PDF  the statement, as statement/statement.pdf; without it,
                   import with cmsImportTask --no-statement. For a contest, a
                   directory holding TASK.pdf for the tasks that have one
  --contest NAME   the contest's short name: lower-case letters, digits, _
                   and - (default: the judge directory's name, made so)
A contest is made as OUTDIR/<contest>: contest.yaml (its name, every task in
the catalogue's order, no users, tokens disabled), which cmsImportContest
loads, and each task's directory as for one task, OUTDIR/<contest>/<name>.
The directory holds task.yaml (the catalogue's time limit, the memory limit,
one test per scoring group worth the test's points), input/input<k>.txt and
output/output<k>.txt (k from 0, LF line ends), check/checker.
Standard output: the task directory's path (of a contest: the contest's, then
each task's). Exit status: 0 made; 1 the judge
directory, the catalogue or the checker cannot be used (the reason on
standard error); 2 wrong arguments.
EOF
  exit 0
}
wrong() {
  echo "export_cms: $*" >&2
  echo "usage: $synopsis" >&2
  exit 2
}
fail() {
  echo "export_cms: $*" >&2
  exit 1
}


checker='' memory=256 statement='' contest=''
positional=()
[ $# -eq 1 ] && case $1 in -h | --help) help ;; esac
while [ $# -gt 0 ]; do
  case $1 in
    --checker | --memory | --statement | --contest) [ $# -ge 2 ] || wrong "$1 needs a value" ;;
    -?*) wrong "unknown option '$1'" ;;
    *) positional+=("$1"); shift; continue ;;
  esac
  case $1 in
    --checker) checker=$2 ;;
    --memory) memory=$2 ;;
    --statement) statement=$2 ;;
    --contest) contest=$2 ;;
  esac
  shift 2
done
[ ${#positional[@]} -ge 2 ] && [ ${#positional[@]} -le 3 ] ||
  wrong "takes JUDGE_DIR, OUTDIR and at most a TASK, not ${#positional[@]} arguments"
[[ $memory =~ ^[1-9][0-9]{1,4}$ ]] && [ "$memory" -ge 16 ] && [ "$memory" -le 65536 ] ||
  wrong "--memory must be a number of MiB from 16 to 65536, not '$memory'"
[ -z "$statement" ] || [ -e "$statement" ] || wrong "--statement $statement is no file"
if [ -n "$checker" ] && [ ! -d "$checker" ] && ! { [ -f "$checker" ] && [ -x "$checker" ]; }; then
  wrong "--checker $checker is no program"
fi
[ -z "$contest" ] || [[ $contest =~ ^[a-z0-9_-]{1,64}$ ]] ||
  wrong "--contest must be lower-case letters, digits, _ and -, not '$contest'"
judge=${positional[0]}
outdir=${positional[1]}
want=${positional[2]:-}

# A catalogue of several tasks without TASK: one contest. Every entry and
# its files are checked and the contest's place found free before anything
# is made; then each task is made by this script into the contest's
# directory, and the whole contest taken back when one fails.
if [ -z "$want" ]; then
  kv_task_names "$judge"
  if [ ${#kv_names[@]} -gt 1 ]; then
    [ -z "$statement" ] || [ -d "$statement" ] ||
      wrong "--statement of a contest is a directory of TASK.pdf, not the file $statement"
    if [ -z "$contest" ]; then
      contest=$(basename "$(cd "$judge" && pwd)" | tr 'A-Z' 'a-z' | tr -cd 'a-z0-9_-')
      [ -n "$contest" ] || contest=contest
    fi
    declare -A taken=()
    shorts=()
    for name in "${kv_names[@]}"; do
      kv_read_entry "$judge" "$name"
      kv_short_name task
      [ -z "${taken[$kv_short]:-}" ] ||
        fail "the tasks ${taken[$kv_short]} and $kv_name would both be the task $kv_short"
      taken[$kv_short]=$kv_name
      shorts+=("$kv_short")
    done
    place=$outdir/$contest
    [ ! -e "$place" ] || fail "$place exists already"
    mkdir -p "$place"
    echo "$place"
    for name in "${kv_names[@]}"; do
      options=(--memory "$memory")
      [ -z "$checker" ] || options+=(--checker "$checker")
      [ -z "$statement" ] || [ ! -f "$statement/$name.pdf" ] ||
        options+=(--statement "$statement/$name.pdf")
      bash "$root/tools/export_cms.sh" "${options[@]}" "$judge" "$place" "$name" ||
        { rm -rf "$place"; fail "the task $name could not be made: no contest is made"; }
    done
    {
      cat <<EOF
# A CMS contest of the italy_yaml form, made by tools/export_cms.sh from the
# judge directory's catalogue of ${#shorts[@]} tasks; cmsImportContest loads it
# with every task (users are added apart, by cmsAddUser, or listed here).
name: $contest
description: "$contest"
token_mode: disabled
tasks:
EOF
      for short in "${shorts[@]}"; do echo "  - $short"; done
      echo "users: []"
    } >"$place/contest.yaml"
    exit 0
  fi
fi
[ -z "$statement" ] || [ -f "$statement" ] || wrong "--statement $statement is no file"
# Every value of the entry read by the checker's own reader, range-checked.
kv_read_entry "$judge" "$want"
name=$kv_name
limit=$kv_limit
tests=$kv_tests
points=$kv_points
ids=("${kv_ids[@]}")
kv_short_name task
short=$kv_short
task=$outdir/$short
[ ! -e "$task" ] || fail "$task exists already"

if [ -d "$checker" ]; then
  # A directory of the doors: the task's own, named by its folder.
  kv_judge_type "$judge" "$name"
  kv_task_conf "$kv_judge_type"
  checker=$checker/${kv_task_type}_cms
  [ -f "$checker" ] && [ -x "$checker" ] || fail "there is no program $checker"
elif [ -z "$checker" ]; then
  # The task's own CMS door, named by its folder.
  kv_judge_type "$judge" "$name"
  kv_task_conf "$kv_judge_type"
  build=$root/build/static
  checker=$build/checker/${kv_task_type}_cms
  if [ ! -x "$checker" ]; then
    echo "Building ${kv_task_type}_cms in $build, linked statically ..." >&2
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF \
      -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null
    cmake --build "$build" -j2 --target "${kv_task_type}_cms" >/dev/null
  fi
fi

mkdir -p "$task"/input "$task"/output "$task"/check
# The tests, numbered from 0 as the loader numbers them, with LF line ends:
# the check reads CR LF and LF alike, and contestants' programs on the
# workers expect LF.
for ((k = 1; k <= tests; k++)); do
  id=${ids[k - 1]}
  sed 's/\r$//' "$judge/$name.be$id" >"$task/input/input$((k - 1)).txt"
  sed 's/\r$//' "$judge/$name.ki$id" >"$task/output/output$((k - 1)).txt"
done
cp "$checker" "$task/check/checker"
chmod 755 "$task/check/checker"
if [ -n "$statement" ]; then
  mkdir -p "$task/statement"
  cp "$statement" "$task/statement/statement.pdf"
fi

# Each test is a scoring group of its own worth the catalogue's points of
# the test (summed over its items): CMS scores the test as the checker says,
# 1.0 or 0.0, times its points.
groups=$(awk 'BEGIN { ORS = "" } { print (NR > 1 ? ", " : "") "[" $1 ", 1]" }' <<<"$points")
cat >"$task/task.yaml" <<EOF
# A CMS task of the italy_yaml form, made by tools/export_cms.sh from the
# judge directory of task $name ($tests tests).
name: $short
title: "$(sed 's/[\\"]/\\&/g' <<<"$name")"
time_limit: $limit
memory_limit: $memory
n_input: $tests
infile: ""
outfile: ""
score_type: GroupMin
score_type_parameters: [$groups]
public_testcases: ""
token_mode: disabled
EOF

echo "$task"
