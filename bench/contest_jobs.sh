#!/usr/bin/env bash
# The speed-up of kvcontest -j: a contest of 100 contestants on the example
# task (20 tests, examples/contest/plan.txt), judged whole with each number
# of jobs in turn, every contestant judged again each time (--force). The
# contestants are the example programs, built once and given as TASK.exe,
# so that the figures are the runs, the checks and the scoring, not the
# builds: 50 correct, 30 wrong, 20 crashing.
#
#   bench/contest_jobs.sh [JOBS...]          (default 1 2 4 8)
#
# Environment:
#   KV_BENCH_BUILD        build directory (default build-bench/)
#   KV_BENCH_CONTESTANTS  the number of contestants (default 100)
#   KV_BENCH_SANDBOX      1: runs in the runner's sandbox (default: the
#                         sandbox when the runner has one)
#
# Reported: the wall time of each -j, its speed-up over the first, and its
# efficiency (speed-up / jobs). Goal: with every job on a free processor,
# -j 4 at least 3 times as fast as -j 1. The script fails only when a run
# does not judge as expected (the same totals for every -j).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${KV_BENCH_BUILD:-$root/build-bench}")
count=${KV_BENCH_CONTESTANTS:-100}
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 2 4 8)
task=HAROM

echo "Building the tools in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target kvcontest kvrun kvscore triangle_checker gen_triangle \
  solve_triangle contestant_correct contestant_wrong contestant_crash >/dev/null
tools=$build/tools

work=$(mktemp -d "${TMPDIR:-/tmp}/contest-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
KV_TOOLS_DIR=$tools bash "$root/tools/make_contest.sh" judge "$work/judge" \
  --checker "$build/checker/triangle_checker" 2>/dev/null
for ((i = 1; i <= count; i++)); do
  if ((i % 10 < 5)); then kind=correct; elif ((i % 10 < 8)); then kind=wrong; else kind=crash; fi
  dir=$work/contestants/$(printf 'c%03d' "$i")
  mkdir -p "$dir"
  cp "$tools/contestant_$kind" "$dir/$task.exe"
done

sandbox=()
if [ "${KV_BENCH_SANDBOX:-}" != 1 ] && ! "$tools/kvrun" --help | grep -q -- --no-sandbox; then
  sandbox=(--no-sandbox)
fi
tests=$(sed -n '4p' "$work/judge/verseny.dat" | tr -d '\r')
echo "$count contestants x $tests tests of $task; $(nproc) processors; ${sandbox[*]:-sandboxed}"
printf '%6s  %10s  %8s  %10s\n' jobs seconds speed-up efficiency
first=''
expected=''
for j in "${jobs[@]}"; do
  start=$(date +%s.%N)
  "$tools/kvcontest" "$work/judge" "$work/contestants" -j "$j" --force --summary \
    "${sandbox[@]}" >"$work/out.$j" 2>"$work/err.$j" || {
    echo "kvcontest -j $j failed:" >&2
    tail -5 "$work/err.$j" >&2
    exit 1
  }
  end=$(date +%s.%N)
  totals=$(grep -E '^c[0-9]{3} +[0-9]+ ' "$work/out.$j" | awk '{ print $1, $2 }')
  if [ -z "$expected" ]; then
    expected=$totals
  elif [ "$totals" != "$expected" ]; then
    echo "kvcontest -j $j judged differently from -j ${jobs[0]}" >&2
    exit 1
  fi
  seconds=$(echo "$end - $start" | bc -l)
  [ -n "$first" ] || first=$seconds
  printf '%6d  %10.2f  %8.2f  %10.2f\n' "$j" "$seconds" "$(echo "$first / $seconds" | bc -l)" \
    "$(echo "$first / $seconds / $j" | bc -l)"
done
