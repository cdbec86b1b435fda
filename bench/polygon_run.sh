#!/usr/bin/env bash
# Whole-run benchmark of the point-in-polygon checker on the maximal task:
# 20 tests of 100000 vertices each from tools/gen_polygon, the generator's
# kinds in turn, every answer correct (the reference solver's), so that
# every test is read to its end and q located by both passes of
# SokszogHelyzet. The checker is timed against the scalar byte-reading floor
# (bench/bytes_floor.cpp: reads every byte of the same test inputs and
# outputs and counts the blanks, one byte at a time), both linked as the
# checker is, in the same rounds, pinned to one core; each round gives the
# ratio checker / floor in CPU time (user and system), and the medians over
# the rounds are reported with the quartiles of the ratio and the peak
# memory of one checker run. Then the growth: the same 20-test task at
# 1000, 3000, 10000, 30000 and 100000 vertices a test, the checker's median
# CPU time at each, and the line a + b n fitted to them by least squares.
#
#   bench/polygon_run.sh [ROUNDS]      (default 21 rounds, after one warm-up)
#
# Environment: KV_BENCH_BUILD (build directory, default build-bench/),
# KV_BENCH_CPU (the core to pin to, default the last one).
#
# Targets: the checker at most 3 x the byte-reading floor in CPU time, peak
# memory at most 8 MB.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${KV_BENCH_BUILD:-$root/build-bench}")
rounds=${1:-21}
cpu=${KV_BENCH_CPU:-$(($(nproc) - 1))}
task=SOKSZOG

echo "Building the checker and the tools in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target polygon_checker gen_polygon solve_polygon polygon_view kvcat >/dev/null
checker=$build/checker/polygon_checker
bytes=$build/bench_bytes_floor
link=-static
if readelf -l "$checker" | grep -q INTERP; then link=; fi
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$bytes" "$root/bench/bytes_floor.cpp"

work=$(mktemp -d "${TMPDIR:-/tmp}/sokszog-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
taskset -pc "$cpu" $$ >/dev/null

# CPU time of one run of "$@" in microseconds (the children's user and
# system time from the shell's own count).
cpu_us() {
  local file=$work/times.$BASHPID
  "$@" >/dev/null
  times >"$file"
  awk 'NR == 2 {
    us = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); us += (p[1] * 60 + p[2]) * 1e6 }
    printf "%d", us
  }' "$file"
  rm -f "$file"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
quartiles() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f..%.2f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

# A judge directory of 20 tests of n vertices with the checker, and a
# contestant's directory of correct answers and time files (0 ticks, status
# 0): $work/n<N>/judge and $work/n<N>/work.
make_task() {
  local n=$1 dir=$work/n$1 kinds=(random spikes collinear grid vertex edge level bound) k
  mkdir -p "$dir/work"
  for k in $(seq 1 20); do echo "$((400 + k)) $n ${kinds[$(((k - 1) % 8))]}"; done >"$dir/plan.txt"
  KV_TOOLS_DIR=$build/tools "$root/tools/make_contest.sh" judge "$dir/judge" --plan "$dir/plan.txt" \
    --type polygon 2>/dev/null
  ln -s "$checker" "$dir/judge/$task.exe"
  : >"$dir/work/$task.exe"
  local ids=123456789abcdefghijk id
  for k in $(seq 0 19); do
    id=${ids:$k:1}
    cp "$dir/judge/$task.ki$id" "$dir/work/$task.ki$id"
    printf '\0\0\0\0\0\0\0\0' >"$dir/work/$task.st$id"
  done
}

run_checker() { (cd "$1/work" && "$1/judge/$task.exe"); }

echo "Generating the maximal task ..."
make_task 100000
big=$work/n100000
run_checker "$big"
if ! head -1 "$big/work/$task.grd" | grep -q '^\(  1\)\{20\}'; then
  echo "the checker did not accept every answer:" >&2
  cat "$big/work/$task.grd" >&2
  exit 1
fi
bytes_in=$(cat "$big"/judge/$task.be? "$big"/work/$task.ki? | wc -c)

echo "Timing $rounds rounds (pinned to core $cpu) ..."
run_checker "$big" >/dev/null
"$bytes" "$big/judge" "$task" "$big/work" >/dev/null
checker_times=() floor_times=() ratios=()
for r in $(seq 1 "$rounds"); do
  if [ $((r % 2)) = 0 ]; then
    c=$(cpu_us run_checker "$big")
    f=$(cpu_us "$bytes" "$big/judge" "$task" "$big/work")
  else
    f=$(cpu_us "$bytes" "$big/judge" "$task" "$big/work")
    c=$(cpu_us run_checker "$big")
  fi
  checker_times+=("$c")
  floor_times+=("$f")
  ratios+=("$(awk -v c="$c" -v f="$f" 'BEGIN { printf "%.4f", c / (f > 0 ? f : 1) }')")
done
peak=$( (cd "$big/work" && /usr/bin/time -f '%M' "$big/judge/$task.exe" 2>&1 >/dev/null) | tail -n 1)

echo "Growth: 20 tests a task at 1000 .. 100000 vertices ..."
sizes=(1000 3000 10000 30000 100000)
growth=()
for n in "${sizes[@]}"; do
  [ -d "$work/n$n" ] || make_task "$n"
  t=()
  for r in $(seq 1 9); do t+=("$(cpu_us run_checker "$work/n$n")"); done
  growth+=("$n $(median "${t[@]}")")
done

echo
echo "Point-in-polygon checker, 20 tests of 100000 vertices ($((bytes_in / 1000)) kB of input and output), $rounds rounds, CPU time:"
printf '  checker  median %6.1f ms\n' "$(awk -v t="$(median "${checker_times[@]}")" 'BEGIN { print t / 1000 }')"
printf '  bytes    median %6.1f ms\n' "$(awk -v t="$(median "${floor_times[@]}")" 'BEGIN { print t / 1000 }')"
printf '  checker / bytes: median %.3f (quartiles %s), target at most 3\n' "$(median "${ratios[@]}")" \
  "$(quartiles "${ratios[@]}")"
printf '  peak memory of the checker: %d kB, target at most 8192 kB\n' "$peak"
echo "Growth (median CPU time of the 20-test run):"
for g in "${growth[@]}"; do
  set -- $g
  printf '  %6d vertices a test  %7.2f ms\n' "$1" "$(awk -v t="$2" 'BEGIN { print t / 1000 }')"
done
printf '%s\n' "${growth[@]}" | awk '
  { n[NR] = $1; t[NR] = $2 / 1000; sn += $1; st += t[NR] }
  END {
    mn = sn / NR; mt = st / NR
    for (i = 1; i <= NR; i++) { sxy += (n[i] - mn) * (t[i] - mt); sxx += (n[i] - mn) ^ 2 }
    b = sxy / sxx; a = mt - b * mn
    for (i = 1; i <= NR; i++) { r = t[i] - (a + b * n[i]); ss += r * r; tt += (t[i] - mt) ^ 2 }
    printf "  fit: %.2f ms + %.4f ms per 1000 vertices a test (R^2 %.4f)\n", a, b * 1000, 1 - ss / tt
  }'
