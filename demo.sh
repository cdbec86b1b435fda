#!/usr/bin/env bash
# Judges the example contest: builds the checker, the tools and four sample
# contestants into build/plain/ (the one build folder, shared with the test
# command and the build by hand), lays a contest out in a temporary
# directory as an organiser would, runs every contestant on the 20 tests and
# lets the checker grade them.
#
#   ./demo.sh            (KV_DEMO_KEEP=1 keeps the contest directory)
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
build=$root/build/plain

case ${1:-} in
  '') ;;
  --help | -h)
    cat <<'EOF'
usage: ./demo.sh                 (KV_DEMO_KEEP=1 ./demo.sh keeps the contest)
Judges the example contest HAROM from scratch: builds the checker, the tools and
four sample contestants into build/plain/ (log: build/plain/demo-build.log), lays
out a judge directory of 20 tests in a temporary directory, runs each contestant
(correct, wrong, slow, crash) through the sandboxed runner kvrun, lets the checker
grade it, and shows each grade file glossed line by line, the checker's lines on
standard error (why a test failed), the scorer's results, and a picture of one
wrong answer (build/plain/demo/wrong-test<N>.svg) and the results page
(build/plain/demo/results.html).
The contest directory is removed at the end unless KV_DEMO_KEEP=1; then its path
and the commands that score it again are printed last.
Needs the Debian packages cmake g++ make: as root it installs them; otherwise it
stops at once and prints the command that installs them.
Exit status: 0 when the demo ran through; 1 when a package is missing or the
build failed; 2 for an argument other than --help.
EOF
    exit 0
    ;;
  *)
    echo "./demo.sh: takes no arguments, not '$1' (./demo.sh --help tells more)" >&2
    exit 2
    ;;
esac
task=HAROM
limit=1.0   # the time limit of the example catalogue, in seconds

if [ -t 1 ]; then
  bold=$'\e[1m' dim=$'\e[2m' green=$'\e[32m' red=$'\e[31m' plain=$'\e[0m'
else
  bold='' dim='' green='' red='' plain=''
fi
say() { printf '%s\n' "$*"; }
heading() { printf '\n%s== %s ==%s\n' "$bold" "$*" "$plain"; }

# shellcheck source=tools/prerequisites.sh
source "$root/tools/prerequisites.sh"
kv_require ./demo.sh "${KV_DEMO_PACKAGES[@]}"

# The grade files are Windows-1250; show them in the terminal's own
# character set, UTF-8 when the locale does not say.
charset=$(locale charmap 2>/dev/null || true)
case $charset in '' | ANSI_X3.4-1968 | ASCII | POSIX) charset=UTF-8 ;; esac

heading "Building (into build/plain/)"
log=$build/demo-build.log
mkdir -p "$build"
targets="triangle_checker kvrun kvtime kvscore gen_triangle solve_triangle draw_triangle contestant_correct contestant_wrong contestant_slow contestant_crash"
# A folder configured already (by the test command, say) keeps its options;
# a new one is configured without the tests, which need more packages.
configure=()
[ -f "$build/CMakeCache.txt" ] || configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF)
say "${dim}building the checker, the tools and the sample contestants (about a minute the first time; log: $log) ...${plain}"
if ! { cmake -S "$root" -B "$build" ${configure[@]+"${configure[@]}"} &&
  cmake --build "$build" -j2 --target $targets; } >"$log" 2>&1; then
  tail -n 30 "$log"
  say "${red}The build failed; the whole log is in $log${plain}"
  exit 1
fi
say "checker, runner, time-file tool, scorer, generator, reference solver, picture tool and 4 sample contestants built"

contest=$(mktemp -d "${TMPDIR:-/tmp}/harom-demo.XXXXXX")
keep=0
[ "${KV_DEMO_KEEP:-0}" = 1 ] && keep=1
[ "$keep" = 1 ] || trap 'rm -rf "$contest"' EXIT
judge=$contest/judge

heading "The task"
say "$task: a test gives n points of the plane, a point q and two of the points, a and b."
say "The answer is a third point c such that the triangle abc holds q strictly inside"
say "and no other point of the set inside or on its border."

heading "Laying out the contest in $contest"
say "${dim}generating 20 test inputs and solving them (a few seconds) ...${plain}"
KV_TOOLS_DIR=$build/tools "$root/tools/make_contest.sh" judge "$judge" 2>/dev/null
# The checker names its task after its own file name, less the extension.
ln -s "$build/checker/triangle_checker" "$judge/$task.exe"
size=$(du -sh "$judge" | cut -f1)
say "judge/     verseny.dat (the catalogue), $task.exe (the checker),"
say "           $task.be1..$task.bek (20 test inputs, 3 to 100000 points, $size),"
say "           $task.ki1..$task.kik (the reference outputs)"
say "<name>/    one directory per contestant: the program $task.exe, what the runner"
say "           leaves ($task.ki<id> outputs, $task.st<id> time files), and the grade file $task.grd"

# Shows a contestant's grade file, each line beside what it is: the scorer
# reads it and names each verdict's kind (kvscore --lines), in UTF-8.
show_grades() {
  (cd "$contest" && "$build/tools/kvscore" --lines judge "$1") | iconv -f UTF-8 -t "$charset" |
    sed 's/^/    /'
}

# The scorer's line for one contestant, or every contestant's.
score() { (cd "$contest" && "$build/tools/kvscore" --summary judge "$@") | iconv -f UTF-8 -t "$charset"; }

judge_contestant() {
  local name=$1 about=$2 wait=$3
  local dir=$contest/$name
  heading "Contestant '$name': $about"
  mkdir -p "$dir"
  cp "$build/tools/contestant_$name" "$dir/$task.exe"

  say "${dim}runner: running it in the sandbox on the 20 tests, each for at most the limit of $limit s of CPU time$wait ...${plain}"
  local ran=0
  (cd "$dir" && "$build/tools/kvrun" "$task" "$judge" >run.log 2>&1) || ran=$?
  if [ "$ran" -ne 0 ]; then
    sed 's/^/    /' "$dir/run.log"
    say "${red}The runner ended with status $ran: nothing was judged.${plain}"
    exit 1
  fi
  local runs
  runs=$(awk '{ $1 = $2 = $3 = $4 = $5 = $6 = $7 = $8 = ""; sub(/^ +/, ""); sub(/ \(.*/, ""); n[$0]++ }
              END { s = ""; for (k in n) s = s (s ? ", " : "") n[k] " " k; print s }' "$dir/run.log")
  say "${dim}runner: $runs${plain}"

  local console status=0
  # Standard error carries one line per test that is not HELYES: why.
  console=$(cd "$dir" && "$judge/$task.exe" 2>"$dir/witness.log") || status=$?
  [ -n "$console" ] && say "checker says: $console"
  if [ -s "$dir/witness.log" ]; then
    local lines
    lines=$(wc -l <"$dir/witness.log")
    say "${dim}why (the checker's standard error, $lines lines):${plain}"
    head -n 4 "$dir/witness.log" | tr -d '\r' | sed 's/^/    /'
    [ "$lines" -gt 4 ] && say "    ... and $((lines - 4)) more"
  fi
  if [ "$status" -ne 0 ] || [ ! -f "$dir/$task.grd" ]; then
    say "${red}The checker ended with status $status and no grade file.${plain}"
    return
  fi

  say "${dim}grade file $task.grd (Windows-1250, shown converted by kvscore --lines), each line glossed:${plain}"
  show_grades "$name"

  local lines total colour=$red
  lines=$(score "$name" | sed -n '2,3p') || true
  # Points and the most there are, from the scorer's CSV row of the total.
  total=$(cd "$contest" && "$build/tools/kvscore" --summary --csv judge "$name" |
    awk -F , 'NR == 2 { print $4 "/" $5 }') || true
  case $total in 100/100) colour=$green ;; esac
  say "${dim}the scorer (tools/kvscore) on its grade file:${plain}"
  say "    $(head -1 <<<"$lines")"
  say "    ${bold}${colour}$(tail -1 <<<"$lines")${plain}"
}

say
say "In a grade file, a line \"t.i verdict\" is test t, item i (this task scores one item a test);"
say "the first line holds the results of the tests in turn, the last their running times in ticks"
say "of 1/18.2 s (999: the run failed, -1: the test was not run)."

judge_contestant correct "a correct O(n log n) solution" ""
judge_contestant wrong "takes the nearest point that puts q inside, never checks the others" ""
judge_contestant slow "correct, but O(n^2): over the time limit on the large tests" \
  " (the large tests wait for the limit: about 10 s)"
judge_contestant crash "a table of 1000 points: aborts on every larger test" ""

# A picture of the first wrong answer of 'wrong': the test, the answer, the
# triangle and the point that spoils it.
heading "A picture of a wrong answer"
first=$(head -n 1 "$contest/wrong/witness.log" 2>/dev/null | tr -d '\r')
picture=""
if [ -n "$first" ]; then
  number=$(printf '%s\n' "$first" | sed 's/^test \([0-9]*\) .*/\1/')
  id=$(printf '%s\n' "$first" | sed 's/^test [0-9]* (\(.\)).*/\1/')
  mkdir -p "$build/demo"
  picture=$build/demo/wrong-test$number.svg
  say "draw_triangle judge/$task.be$id wrong/$task.ki$id -o $picture"
  if "$build/tools/draw_triangle" "$judge/$task.be$id" "$contest/wrong/$task.ki$id" -o "$picture"; then
    say "${bold}The picture of test $number of 'wrong' is $picture${plain} (open it in a browser)."
    say "$first"
  else
    picture=""
    say "${red}draw_triangle failed${plain}"
  fi
fi

# The results page: every contestant and test, the witnesses and pictures.
heading "The results page"
mkdir -p "$build/demo"
page=$build/demo/results.html
if (cd "$contest" && "$build/tools/kvscore" --summary --html "$page" judge correct wrong slow crash >/dev/null); then
  say "kvscore --html $page judge correct wrong slow crash"
  say "${bold}The results page is $page${plain} (open it in a browser: click a red cell for its witness)."
else
  say "${red}kvscore could not write the results page${plain}"
fi

heading "Summary, by the scorer (tools/kvscore)"
score correct wrong slow crash || true
say
say "Points: an item earns the catalogue's points (5 a test here) when its result is 1."
[ -n "$picture" ] && say "A picture of a wrong answer: $picture"
say "The organisers' guide is docs/organisers.md; the tools are in $build/tools."
say
# The last lines are commands that run as they stand.
if [ "$keep" = 1 ]; then
  say "The contest is kept in $contest. To score it again, as CSV, or judge a contestant again:"
  say "  cd $contest && $build/tools/kvscore --csv judge correct wrong slow crash"
  say "  cd $contest/wrong && $judge/$task.exe"
else
  say "The contest directory is removed. To keep it, with the commands that score it again:"
  say "  KV_DEMO_KEEP=1 ./demo.sh"
fi
