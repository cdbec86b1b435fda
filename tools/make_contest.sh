#!/usr/bin/env bash
# Lays out a contest of tasks of tasks/ (tasks/tasks.txt lists them; the
# first is the default): a judge directory (catalogue, test inputs from each
# task's generator, reference outputs from its reference solver, the task's
# view program and type, optionally the checker and the input validator),
# one task a call, each call adding its entry to the catalogue there; and
# contestants' directories, each made from a program through the runner
# and judged when the checker is there. What a task offers is its tasks/TYPE/task.conf.
#
#   tools/make_contest.sh judge DIR [options]
#   tools/make_contest.sh contestant DIR --judge JUDGE_DIR --program PROGRAM [options]
#   tools/make_contest.sh --help
#
# The tools are taken from $KV_TOOLS_DIR when set, else from
# build/plain/tools (the one build folder of the demo, the tests and the
# build by hand), built there when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=script_support.sh
source "$root/tools/script_support.sh"
me=tools/make_contest.sh

usage() {
  cat <<EOF
usage: $me judge DIR [--type TYPE] [--task NAME] [--tests N] [--sizes LIST] [--kinds LIST]
                          [--seed N] [--plan FILE] [--limit SECONDS] [--points P]
                          [--checker PATH] [--validator PATH] [--force]
       $me contestant DIR --judge JUDGE_DIR --program PROGRAM
                          [--task NAME] [--limit SECONDS]
EOF
}

help() {
  usage
  local first
  first=$(kv_default_type)
  kv_task_conf "$first"
  cat <<EOF

judge DIR: adds one task to the judge directory DIR, made when it is not there
(accessible to its owner only: mode 0700): its entry in verseny.dat (the task,
its time limit, its tests, its scored items; appended to the entries there,
one call a task, so that a contest of several tasks is several calls), and for
test k (identifier 1..9, a..k) the input TASK.be<id> from the task's generator
and the reference output TASK.ki<id> from its reference solver; beside them
TASK.task (the task's type) and TASK.view (its view program, for the results
page).
  --type TYPE      the task: a folder of tasks/ (default $first, the first of
                   tasks/tasks.txt); its task.conf gives the defaults below.
                   TYPE,TYPE,... adds each in turn, every one by its own
                   defaults (none of --task, --tests, --sizes, --kinds, --seed,
                   --plan then; --checker and --validator name directories)
  --task NAME      the task's name: letters, digits, _ and - (default the
                   type's own: $kv_task_catalogue for $first)
  --tests N        the number of tests, 1..20 (default 20)
  --sizes LIST     the size of each test: one number for all, a comma-separated
                   list of one per test, or MIN..MAX growing evenly from MIN to
                   MAX (default and bounds the type's: $kv_task_sizes $kv_task_unit for $first)
  --kinds LIST     generator kinds, comma-separated, taken in turn (default every
                   kind of the type)
  --seed N         the seed of test 1; test k gets N+k-1 (default 1)
  --plan FILE      one "SEED N KIND" line per test in place of the four options
                   above. With none of the five, the type's example plan is used
  --limit SECONDS  the time limit in the catalogue (default 1.0)
  --points P       the points of each test and item (default 5)
  --checker PATH   also installs the checker, a copy of PATH, as DIR/TASK.exe;
                   a directory PATH holds it as TYPE_checker (build/plain/checker)
  --validator PATH also installs the input validator, a copy of PATH, as
                   DIR/TASK.input beside the checker, which tools/check_inputs.sh
                   runs on every test input; a directory holds it as TYPE_input
  --force          replaces the entry and the files of a task of that name
                   (in any letter case) already there; the other tasks' entries
                   and files stay as they are

contestant DIR: makes a contestant's directory: the program as DIR/TASK.exe,
run by kvrun in its sandbox on every test of JUDGE_DIR (outputs TASK.ki<id>,
time files TASK.st<id>; the limit and the tests from the catalogue), then judged by JUDGE_DIR/TASK.exe when it is there (grade file
DIR/TASK.grd). TASK and the limit are read from JUDGE_DIR/verseny.dat when it
has one entry; otherwise give --task and --limit.

The tools come from \$KV_TOOLS_DIR, else from build/plain/tools, where the
missing ones are built first (cmake g++ make are needed then).
Exit status: 0 done; 1 a tool, the runner or the checker failed (its message
is on standard error); 2 wrong arguments.
EOF
}

fail() {
  echo "$me: $*" >&2
  exit 1
}

wrong() {
  echo "$me: $*" >&2
  usage >&2
  echo "($me --help tells more)" >&2
  exit 2
}

is_count() { [[ $1 =~ ^[0-9]+$ ]] && [ "${#1}" -le 6 ]; }
is_task() { [[ $1 =~ ^[A-Za-z0-9_-]+$ ]]; }
is_size() { is_count "$1" && [ "$1" -ge "$kv_task_size_min" ] && [ "$1" -le "$kv_task_size_max" ]; }
is_limit() { [[ $1 =~ ^[0-9]+(\.[0-9]+)?$ ]] && [[ $1 =~ [1-9] ]]; }

make_judge() {
  local dir='' type='' task='' tests='' sizes='' kinds='' seed='' plan='' limit=1.0 points=5
  local checker='' validator='' force=0 s n k rest
  [ $# -gt 0 ] || wrong "judge needs the directory to make"
  dir=$1
  shift
  [[ $dir != -* ]] || wrong "judge needs the directory first, not '$dir'"
  while [ $# -gt 0 ]; do
    case $1 in
      --force) force=1; shift; continue ;;
      --type | --task | --tests | --sizes | --kinds | --seed | --plan | --limit | --points | \
        --checker | --validator)
        [ $# -ge 2 ] || wrong "$1 needs a value" ;;
      *) wrong "unknown argument '$1' for judge" ;;
    esac
    case $1 in
      --type) type=$2 ;;
      --task) task=$2 ;;
      --tests) tests=$2 ;;
      --sizes) sizes=$2 ;;
      --kinds) kinds=$2 ;;
      --seed) seed=$2 ;;
      --plan) plan=$2 ;;
      --limit) limit=$2 ;;
      --points) points=$2 ;;
      --checker) checker=$2 ;;
      --validator) validator=$2 ;;
    esac
    shift 2
  done

  [ -n "$type" ] || type=$(kv_default_type)
  local types=() one
  IFS=, read -r -a types <<<"$type"
  [ ${#types[@]} -ge 1 ] || wrong "--type needs a task of tasks/"
  for one in "${types[@]}"; do
    [[ $one =~ ^[a-z0-9_]+$ ]] && [ -f "$root/tasks/$one/task.conf" ] ||
      wrong "--type must be a task of tasks/ ($(grep -v '^#' "$root/tasks/tasks.txt" | tr '\n' ' ' | sed 's/ *$//')), not '$one'"
  done
  # A program given as a directory of the build's programs: the task's own.
  local program
  for program in checker validator; do
    local given=${!program} suffix=checker
    [ "$program" = validator ] && suffix=input
    [ -n "$given" ] && [ -d "$given" ] || continue
    for one in "${types[@]}"; do
      [ -f "$given/${one}_$suffix" ] || wrong "--$program: there is no file '$given/${one}_$suffix'"
    done
  done
  if [ ${#types[@]} -gt 1 ]; then
    # Several tasks: each added in turn by its own defaults, as one call
    # each would; a failure stops there, the tasks before it added.
    [ -z "$task$tests$sizes$kinds$seed$plan" ] ||
      wrong "several types take each its own defaults: none of --task, --tests, --sizes, --kinds, --seed, --plan"
    for program in "$checker" "$validator"; do
      [ -z "$program" ] || [ -d "$program" ] ||
        wrong "several types take --checker and --validator as directories, not '$program'"
    done
    for one in "${types[@]}"; do
      local options=(--type "$one" --limit "$limit" --points "$points")
      [ -z "$checker" ] || options+=(--checker "$checker/${one}_checker")
      [ -z "$validator" ] || options+=(--validator "$validator/${one}_input")
      [ "$force" = 0 ] || options+=(--force)
      bash "$root/tools/make_contest.sh" judge "$dir" "${options[@]}" ||
        fail "the task of type $one could not be added; the tasks before it are"
    done
    return 0
  fi
  [ -z "$checker" ] || [ ! -d "$checker" ] || checker=$checker/${type}_checker
  [ -z "$validator" ] || [ ! -d "$validator" ] || validator=$validator/${type}_input
  kv_task_conf "$type"
  [ -n "$task" ] || task=$kv_task_catalogue
  is_task "$task" || wrong "--task must be letters, digits, _ and -, not '$task'"
  is_limit "$limit" || wrong "--limit must be a positive number of seconds such as 1.0, not '$limit'"
  [[ $points =~ ^-?[0-9]{1,9}$ ]] || wrong "--points must be a whole number, not '$points'"
  if [ -n "$checker" ] && [ ! -f "$checker" ]; then wrong "--checker: there is no file '$checker'"; fi
  if [ -n "$validator" ] && [ ! -f "$validator" ]; then
    wrong "--validator: there is no file '$validator'"
  fi
  if [ -n "$plan" ] && [ -n "$tests$sizes$kinds$seed" ]; then
    wrong "--plan gives every test; it goes with none of --tests, --sizes, --kinds, --seed"
  fi
  if [ -z "$plan$tests$sizes$kinds$seed" ]; then plan=$kv_task_plan; fi

  # The plan: one "seed size kind" line per test.
  local lines=()
  if [ -n "$plan" ]; then
    [ -f "$plan" ] || wrong "--plan: there is no file '$plan'"
    while read -r s n k rest; do
      case $s in '' | '#'*) continue ;; esac
      lines+=("$s $n $k")
    done < <(tr -d '\r' <"$plan")
    [ ${#lines[@]} -ge 1 ] || wrong "--plan: '$plan' plans no test"
    [ ${#lines[@]} -le 20 ] || wrong "--plan: '$plan' plans ${#lines[@]} tests; a task has at most 20"
  else
    tests=${tests:-20}
    seed=${seed:-1}
    kinds=${kinds:-$kv_task_kinds}
    sizes=${sizes:-$kv_task_sizes}
    is_count "$tests" && [ "$tests" -ge 1 ] && [ "$tests" -le 20 ] ||
      wrong "--tests must be a number of tests from 1 to 20, not '$tests'"
    [[ $seed =~ ^[0-9]{1,18}$ ]] || wrong "--seed must be a whole number, not '$seed'"
    local size_list=()
    if [[ $sizes =~ ^([0-9]+)\.\.([0-9]+)$ ]]; then
      local lo=${BASH_REMATCH[1]} hi=${BASH_REMATCH[2]}
      is_count "$lo" && is_count "$hi" && [ "$lo" -le "$hi" ] ||
        wrong "--sizes MIN..MAX needs MIN at most MAX, not '$sizes'"
      read -r -a size_list < <(awk -v lo="$lo" -v hi="$hi" -v n="$tests" 'BEGIN {
        for (k = 0; k < n; k++) {
          v = n == 1 ? lo : lo * exp(log(hi / lo) * k / (n - 1))
          printf "%d ", (k == n - 1) ? hi : int(v + 0.5)
        }
        printf "\n"
      }')
    else
      IFS=, read -r -a size_list <<<"$sizes"
      if [ ${#size_list[@]} -eq 1 ]; then
        local one=${size_list[0]}
        size_list=()
        for ((k = 0; k < tests; k++)); do size_list+=("$one"); done
      fi
      [ ${#size_list[@]} -eq "$tests" ] ||
        wrong "--sizes gives ${#size_list[@]} sizes for $tests tests: give one, one per test, or MIN..MAX"
    fi
    for n in "${size_list[@]}"; do
      is_size "$n" || wrong "--sizes: each test has $kv_task_size_min to $kv_task_size_max $kv_task_unit, not '$n'"
    done
    local kind_list=()
    IFS=, read -r -a kind_list <<<"$kinds"
    [ ${#kind_list[@]} -ge 1 ] || wrong "--kinds needs at least one kind"
    for ((k = 0; k < tests; k++)); do
      lines+=("$((seed + k)) ${size_list[$k]} ${kind_list[$((k % ${#kind_list[@]}))]}")
    done
  fi

  local tools
  tools=$(kv_tools_dir "$kv_task_generator" "$kv_task_solver" "$kv_task_view" kvcat)
  # The entries already there, each kept as the catalogue holds it (read by
  # kvcat, the checker's own reading rules); this task's is replaced only
  # with --force, at its place.
  local others=() names=() name upper_task place=-1 out
  upper_task=$(tr 'a-z' 'A-Z' <<<"$task")
  if [ -e "$dir/verseny.dat" ] || [ -L "$dir/verseny.dat" ]; then
    [ -f "$dir/verseny.dat" ] && [ ! -L "$dir/verseny.dat" ] ||
      fail "$dir/verseny.dat is not a plain file"
    out=$("$tools/kvcat" "$dir" --tasks 2>&1) ||
      fail "$dir/verseny.dat cannot be read, so no entry is added: ${out#kvcat: }"
    mapfile -t names <<<"$out"
    local seen=' '
    for name in "${names[@]}"; do
      local upper
      upper=$(tr 'a-z' 'A-Z' <<<"$name")
      case $seen in *" $upper "*) continue ;; esac
      seen+="$upper "
      if [ "$upper" = "$upper_task" ]; then
        [ "$force" = 1 ] ||
          fail "$dir/verseny.dat has an entry of $name already; --force replaces it (and only it)"
        place=${#others[@]}
        others+=('')
        continue
      fi
      out=$("$tools/kvcat" "$dir" "$name" --entry 2>&1) ||
        fail "$dir/verseny.dat: the entry of $name cannot be kept: ${out#kvcat: }"
      others+=("${out%$'\r'}")  # each entry without its last line end
    done
  fi
  # Every test is checked before anything is written; each kind once, by a
  # small test of it.
  local line checked=' ' why
  for line in "${lines[@]}"; do
    read -r s n k <<<"$line"
    [[ $s =~ ^[0-9]{1,18}$ ]] || wrong "the test '$line': the seed must be a whole number, not '$s'"
    is_size "$n" || wrong "the test '$line': a test has $kv_task_size_min to $kv_task_size_max $kv_task_unit, not '$n'"
    case $checked in *" $k "*) continue ;; esac
    if ! why=$("$tools/$kv_task_generator" 1 "$kv_task_size_min" "$k" 2>&1 >/dev/null); then
      wrong "the test '$line': $(head -1 <<<"$why" | sed "s/^$kv_task_generator: //")"
    fi
    checked+="$k "
  done

  local made=0
  [ -d "$dir" ] || made=1
  mkdir -p "$dir"
  # The judge directory holds the reference outputs and the checker: its
  # owner's alone (the sandbox keeps the runs away from it; this keeps the
  # other users of the machine away).
  if ! chmod 700 "$dir" 2>/dev/null; then
    echo "$me: warning: cannot make $dir accessible to its owner only (chmod 700:" \
      "not its owner?); other users of this machine may read the reference outputs" >&2
  elif [ "$made" = 0 ] && [ "$(stat -c %a "$dir")" != 700 ]; then
    echo "$me: warning: $dir keeps mode $(stat -c %a "$dir")" >&2
  fi
  local count=${#lines[@]} row='' item rows=''
  for ((k = 0; k < count; k++)); do row+="${row:+ }$points"; done
  for ((item = 0; item < kv_task_items; item++)); do rows+="$row"$'\r\n'; done
  local entry
  entry=$(printf '%s\r\n%s\r\n%d\r\n%d\r\n%s' "$task" "$limit" "$count" "$kv_task_items" "$rows")
  entry=${entry%$'\r'}
  if [ "$place" -ge 0 ]; then others[place]=$entry; else others+=("$entry"); fi
  # Written whole beside it, then renamed over it: an interrupted call leaves
  # the catalogue as it was. A task's files of an earlier entry go with it.
  local catalogue=$'\r\n'
  for entry in "${others[@]}"; do catalogue+="$entry"$'\r\n'; done
  printf '%d%s' "${#others[@]}" "$catalogue" >"$dir/verseny.dat.new.$$"
  mv -f -- "$dir/verseny.dat.new.$$" "$dir/verseny.dat"
  local id
  for id in 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k; do
    rm -f -- "$dir/$task.be$id" "$dir/$task.ki$id"
  done
  # The tests' identifiers, which end their files' names, from the catalogue
  # just written.
  local idtext ids=()
  idtext=$("$tools/kvcat" "$dir" "$task" --ids) || wrong "kvcat could not read $dir/verseny.dat"
  mapfile -t ids <<<"$idtext"
  for ((k = 0; k < count; k++)); do
    local id=${ids[$k]}
    local kind
    read -r s n kind <<<"${lines[$k]}"
    "$tools/$kv_task_generator" "$s" "$n" "$kind" "$dir/$task.be$id"
    "$tools/$kv_task_solver" "$dir/$task.be$id" "$dir/$task.ki$id"
    echo "test $((k + 1)) ($task.be$id): $n $kv_task_unit, kind $kind, seed $s; answer $(tr '\r\n' ' ' <"$dir/$task.ki$id" | tr -s ' ' | head -c 60 | sed 's/ *$//')" >&2
  done
  # Which task the entry is, and its view program, beside the tests: every
  # tool finds a task's parts from the judge directory alone.
  printf '%s\r\n' "$type" >"$dir/$task.task"
  # The task's programs, each a copy installed under the task's name.
  local program
  for program in "$tools/$kv_task_view:view" "$checker:exe" "$validator:input"; do
    [ -n "${program%:*}" ] || continue
    rm -f "$dir/$task.${program##*:}"
    cp "${program%:*}" "$dir/$task.${program##*:}"
    chmod 755 "$dir/$task.${program##*:}"
  done
  local tasks="${#others[@]} task"
  [ ${#others[@]} = 1 ] || tasks+=s
  echo "$count tests of $task in $dir (time limit $limit s, $points points each); its catalogue has $tasks" >&2
}

make_contestant() {
  local dir='' judge='' program='' task='' limit=''
  [ $# -gt 0 ] || wrong "contestant needs the directory to make"
  dir=$1
  shift
  [[ $dir != -* ]] || wrong "contestant needs the directory first, not '$dir'"
  while [ $# -gt 0 ]; do
    case $1 in
      --judge | --program | --task | --limit) [ $# -ge 2 ] || wrong "$1 needs a value" ;;
      *) wrong "unknown argument '$1' for contestant" ;;
    esac
    case $1 in
      --judge) judge=$2 ;;
      --program) program=$2 ;;
      --task) task=$2 ;;
      --limit) limit=$2 ;;
    esac
    shift 2
  done
  [ -n "$judge" ] || wrong "contestant needs --judge JUDGE_DIR"
  [ -n "$program" ] || wrong "contestant needs --program PROGRAM"
  [ -d "$judge" ] || wrong "--judge: there is no directory '$judge'"
  [ -f "$program" ] || wrong "--program: there is no file '$program'"
  judge=$(cd "$judge" && pwd)

  # The task and its limit from the catalogue, read by kvcat (the checker's
  # own reading rules): without --task it must have one entry. kvrun takes
  # the limit from the catalogue itself, and a --limit given only when it was.
  local given_limit=$limit
  if [ -z "$task" ] || [ -z "$limit" ]; then
    [ -f "$judge/verseny.dat" ] || wrong "$judge/verseny.dat does not exist: give --task and --limit"
    local kvcat out
    kvcat=$(kv_tools_dir kvcat)/kvcat
    out=$("$kvcat" "$judge" ${task:+"$task"} --name 2>&1) || wrong "${out#kvcat: }; or give --task and --limit"
    task=${task:-$out}
    if [ -z "$limit" ]; then
      out=$("$kvcat" "$judge" "$task" --limit 2>&1) || wrong "${out#kvcat: }; or give --limit"
      limit=$out
    fi
  fi
  is_task "$task" || wrong "the task must be letters, digits, _ and -, not '$task'"
  is_limit "$limit" || wrong "the limit must be a positive number of seconds such as 1.0, not '$limit'"

  local tools
  tools=$(kv_tools_dir kvrun)
  mkdir -p "$dir"
  rm -f "$dir/$task.exe"
  cp "$program" "$dir/$task.exe"
  chmod 755 "$dir/$task.exe"
  echo "running $program as $dir/$task.exe on the tests of $judge in the sandbox (limit $limit s each) ..." >&2
  local status=0
  (cd "$dir" && "$tools/kvrun" "$task" "$judge" ${given_limit:+"$given_limit"}) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$me: the runner ended with status $status" >&2
    exit 1
  fi
  if [ -x "$judge/$task.exe" ]; then
    status=0
    (cd "$dir" && "$judge/$task.exe") || status=$?
    if [ "$status" -ne 0 ]; then
      # Only a run that ended with 0 leaves a grade. The checker clears the
      # name itself when it fails; whatever still stands there is not its
      # grade and is moved aside (mv renames a link as a link), never scored.
      if [ -e "$dir/$task.grd" ] || [ -L "$dir/$task.grd" ]; then
        mv -f -T -- "$dir/$task.grd" "$dir/$task.grd.refused-$$"
        echo "$me: $dir/$task.grd was not written by this run: moved aside as $dir/$task.grd.refused-$$" >&2
      fi
      echo "$me: the checker ended with status $status: not judged, no grade" >&2
      exit 1
    fi
    echo "judged: $dir/$task.grd" >&2
  else
    echo "no checker $judge/$task.exe: not judged" >&2
  fi
}

[ $# -gt 0 ] || wrong "say what to make: judge or contestant"
case $1 in
  --help | -h) help ;;
  judge) shift; make_judge "$@" ;;
  contestant) shift; make_contestant "$@" ;;
  *) wrong "say what to make, judge or contestant, not '$1'" ;;
esac
