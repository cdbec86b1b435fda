#!/usr/bin/env bash
# Judges the example contest of three tasks in one command, as an organiser
# would: builds every task's checker and programs, the tools and kvcontest
# into build/plain/ (the one build folder, shared with the test command and
# the build by hand), lays the contest out in build/plain/demo/contest/ (a
# judge directory of every task by make_contest.sh, one directory a sample
# contestant holding a source per task, from examples/contest/contestants.txt),
# judges it with kvcontest and writes the contest's results page.
#
#   ./demo.sh
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
build=$root/build/plain
demo=$build/demo
contest=$demo/contest
manifest=$root/examples/contest/contestants.txt

case ${1:-} in
  '') ;;
  --help | -h)
    cat <<'EOF'
usage: ./demo.sh
Judges the example contest of three tasks from scratch: builds every task's
checker and programs, the tools and kvcontest into build/plain/ (log:
build/plain/demo-build.log), lays the contest out in build/plain/demo/contest/
(judge/: the catalogue of the three tasks, 20 tests each, made by
tools/make_contest.sh; contestants/: one directory a sample contestant, each
holding a source per task as examples/contest/contestants.txt lists them:
correct, wrong, slow, crashing, and one whose source does not build), judges
every contestant on every task with kvcontest (builds in its sandbox, the
runner, each task's checker, the scorer), glosses one grade file line by line,
draws one wrong answer (build/plain/demo/wrong-test<N>.svg) and writes the
contest's results page (build/plain/demo/results.html).
The contest stays in build/plain/demo/contest/, so that the README's kvcontest
line judges it again as printed (skipping what is judged); the next ./demo.sh
lays it out anew.
Needs the Debian packages cmake g++ make pkg-config libseccomp-dev bubblewrap:
as root it installs them; otherwise it stops at once and prints the command
that installs them.
Exit status: 0 when the demo ran through; 1 when a package is missing, the
build failed or kvcontest could not judge; 2 for an argument other than --help.
EOF
    exit 0
    ;;
  *)
    echo "./demo.sh: takes no arguments, not '$1' (./demo.sh --help tells more)" >&2
    exit 2
    ;;
esac

if [ -t 1 ]; then
  bold=$'\e[1m' dim=$'\e[2m' red=$'\e[31m' plain=$'\e[0m'
else
  bold='' dim='' red='' plain=''
fi
say() { printf '%s\n' "$*"; }
heading() { printf '\n%s== %s ==%s\n' "$bold" "$*" "$plain"; }
fail() {
  say "${red}./demo.sh: $*${plain}" >&2
  exit 1
}

# shellcheck source=tools/prerequisites.sh
source "$root/tools/prerequisites.sh"
kv_require ./demo.sh "${KV_DEMO_PACKAGES[@]}"
# shellcheck source=tools/script_support.sh
source "$root/tools/script_support.sh"

# The grade files are Windows-1250; show them in the terminal's own
# character set, UTF-8 when the locale does not say.
charset=$(locale charmap 2>/dev/null || true)
case $charset in '' | ANSI_X3.4-1968 | ASCII | POSIX) charset=UTF-8 ;; esac

# The contest's tasks: the types of the manifest, in the order they first
# appear; each one's catalogue name and programs from its task.conf.
types=()
while read -r name type source rest; do
  case $name in '' | '#'*) continue ;; esac
  case " ${types[*]} " in *" $type "*) ;; *) types+=("$type") ;; esac
done <"$manifest"
declare -A catalogue_of
targets="kvcontest kvrun kvrun_start kvscore kvcat kvtime"
for type in "${types[@]}"; do
  kv_task_conf "$type"
  catalogue_of[$type]=$kv_task_catalogue
  targets+=" ${type}_checker $kv_task_generator $kv_task_solver $kv_task_view"
done

heading "Building (into build/plain/)"
log=$build/demo-build.log
mkdir -p "$build"
# A folder configured already (by the test command, say) keeps its options;
# a new one is configured without the tests, which need more packages.
configure=()
[ -f "$build/CMakeCache.txt" ] || configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF)
say "${dim}building every task's checker and programs, the tools and kvcontest"
say "(a few minutes the first time; log: $log) ...${plain}"
# shellcheck disable=SC2086
if ! { cmake -S "$root" -B "$build" ${configure[@]+"${configure[@]}"} &&
  cmake --build "$build" -j2 --target $targets; } >"$log" 2>&1; then
  tail -n 30 "$log"
  fail "the build failed; the whole log is in $log"
fi
say "built: $targets"

heading "The tasks"
for type in "${types[@]}"; do
  line=$(sed -n 's/^[^a-z]*The \(.*\) task\b.*/\1/p' "$root/tasks/$type/task.conf" | head -1)
  say "${catalogue_of[$type]}: the ${line:-$type} task (tasks/$type/)"
done

heading "Laying out the contest in $contest"
rm -rf "$contest"
mkdir -p "$contest"
judge=$contest/judge
contestants=$contest/contestants
list=$(IFS=,; echo "${types[*]}")
say "make_contest.sh judge judge --type $list --checker build/plain/checker"
say "${dim}(each task's entry in turn, the tests of its plan, each solved by its reference solver,"
say "its checker build/plain/checker/TYPE_checker installed as TASK.exe) ...${plain}"
KV_TOOLS_DIR=$build/tools "$root/tools/make_contest.sh" judge "$judge" --type "$list" \
  --checker "$build/checker" 2>/dev/null || fail "make_contest.sh could not make the judge directory"
size=$(du -sh "$judge" | cut -f1)
names=$("$build/tools/kvcat" "$judge" --tasks | tr '\n' ' ' | sed 's/ $//')
say "judge/        verseny.dat (the catalogue of $names), for each task TASK.exe (its"
say "              checker), TASK.be<id> and TASK.ki<id> (20 test inputs and reference outputs),"
say "              TASK.task and TASK.view ($size in all, its owner's alone: mode $(stat -c %a "$judge"))"
mkdir -p "$contestants"
while read -r name type source as rest; do
  case $name in '' | '#'*) continue ;; esac
  mkdir -p "$contestants/$name"
  file=${as:-${catalogue_of[$type]}.${source##*.}}
  cp "$root/$source" "$contestants/$name/$file"
done <"$manifest"
for dir in "$contestants"/*/; do
  dir=${dir%/}
  printf 'contestants/%-9s %s\n' "${dir##*/}/" "$(cd "$dir" && ls | tr '\n' ' ')"
done

heading "Judging every contestant on every task: kvcontest"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8
mkdir -p "$demo"
page=$demo/results.html
say "kvcontest judge contestants -j $jobs --summary --html $page"
say "${dim}(each source built in the sandbox, run on every test by kvrun, judged by its task's checker;"
say "the slow ones wait for the time limit on the large tests: under a minute in all)${plain}"
status=0
(cd "$contest" && "$build/tools/kvcontest" judge contestants -j "$jobs" --summary --html "$page") ||
  status=$?
[ "$status" -eq 0 ] || fail "kvcontest ended with status $status"

heading "A closer look: contestant 'wrong', task ${catalogue_of[${types[0]}]}"
task=${catalogue_of[${types[0]}]}
say "${dim}its grade file $task.grd (Windows-1250, shown converted by kvscore --lines),"
say "each line glossed:${plain}"
(cd "$contest" && "$build/tools/kvscore" --task "$task" --lines judge contestants/wrong) |
  iconv -f UTF-8 -t "$charset" | sed 's/^/    /'
# The checker's lines on why each test failed are in kvcontest's log of the
# judging, in its state directory.
why=$contest/contestants.kvcontest/$task/wrong.log
first=$(grep -a '^test [0-9]* (.)' "$why" | head -n 1 | tr -d '\r' || true)
if [ -n "$first" ]; then
  say "${dim}why (the checker's lines on standard error, in $why):${plain}"
  grep -a '^test [0-9]* (.)' "$why" | head -n 4 | tr -d '\r' | sed 's/^/    /'
fi
picture=""
if [ -n "$first" ] && [ "${types[0]}" = triangle ]; then
  number=$(printf '%s\n' "$first" | sed 's/^test \([0-9]*\) .*/\1/')
  id=$(printf '%s\n' "$first" | sed 's/^test [0-9]* (\(.\)).*/\1/')
  picture=$demo/wrong-test$number.svg
  kv_task_conf "${types[0]}"
  if "$build/tools/$kv_task_view" "$judge/$task.be$id" "$contestants/wrong/$task.ki$id" -o "$picture"; then
    say "${bold}A picture of test $number of 'wrong': $picture${plain} (open it in a browser)."
  else
    picture=""
  fi
fi

heading "Results"
say "The results page: ${bold}$page${plain} (open it in a browser: the summary of every"
say "contestant's points, total and rank, then each task's matrix; click a red cell for its witness)."
say "kvcontest's records, logs and the CSV: $contest/contestants.kvcontest/"
[ -n "$picture" ] && say "A picture of a wrong answer: $picture"
say "The organisers' guide is docs/organisers.md; the tools are in $build/tools."
say
# The last lines are commands that run as they stand.
say "The contest stays in $contest. To judge it again (what is judged is skipped), from $root:"
say "  build/plain/tools/kvcontest build/plain/demo/contest/judge build/plain/demo/contest/contestants -j 8"
