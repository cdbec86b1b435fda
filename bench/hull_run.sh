#!/usr/bin/env bash
# Whole-run benchmark of the hull checker on the maximal task: 20 tests of
# 100000 points from tools/gen_hull (every kind of point set: uniform in a
# square and in a disc, every point a corner, grids, polygons with points on
# their edges, the pivot repeated, coordinates at the bound), each answered
# by the reference solver, so that every test is read and judged to its end.
# The checker is timed against the scalar byte floor (bench/bytes_floor.cpp:
# reads every byte of the same test inputs and outputs, one byte at a time),
# in CPU time (user and system, in microseconds by bench/run_timed.cpp),
# both pinned to one core, in rounds whose
# order turns; the median ratio of the rounds is reported with its quartiles,
# the median times, and the peak memory of one run of each.
#
#   bench/hull_run.sh [ROUNDS]        (default 21 rounds, after one warm-up)
#
# Environment: KV_BENCH_BUILD, the build directory (default build-bench/);
# KV_BENCH_CPU, the core (default the last one); KV_BENCH_GROWTH=1 also
# times the checker on the same plan at 1000, 3000, 10000, 30000 and 100000
# points a test and fits its time to a + b n by least squares.
#
# Targets: the checker at most 2 x the byte floor; peak memory at most 8 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-21}
build=$(realpath -m "${KV_BENCH_BUILD:-$root/build-bench}")
cpu=${KV_BENCH_CPU:-$(($(nproc) - 1))}

echo "Building the hull checker and its tools in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target hull_checker gen_hull solve_hull >/dev/null
bytes=$build/bench_bytes_floor
link=-static
if readelf -l "$build/checker/hull_checker" | grep -q INTERP; then link=; fi
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$bytes" "$root/bench/bytes_floor.cpp"
timer=$build/bench_run_timed
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$timer" "$root/bench/run_timed.cpp"

work=$(mktemp -d "${TMPDIR:-/tmp}/burok-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
judge=$work/judge
cwd=$work/work
mkdir -p "$judge" "$cwd"
ids=123456789abcdefghijk
plan=(
  "1 random" "2 random" "3 random" "4 random" "5 disc" "6 disc" "7 disc" "8 disc"
  "9 convex" "10 convex" "11 collinear" "12 collinear" "13 onedge" "14 onedge"
  "15 pivot" "16 pivot" "17 bound" "18 bound" "19 repeated" "20 random"
)
# The 20 tests of the plan at $1 points each, with the solver's answers.
make_tests() {
  for k in $(seq 0 19); do
    read -r seed kind <<<"${plan[k]}"
    id=${ids:k:1}
    "$build/tools/gen_hull" "$seed" "$1" "$kind" "$judge/BUROK.be$id"
    "$build/tools/solve_hull" "$judge/BUROK.be$id" "$cwd/BUROK.ki$id"
    cp "$cwd/BUROK.ki$id" "$judge/BUROK.ki$id"
    printf '\x01\x00\x00\x00\x00\x00\x00\x00' >"$cwd/BUROK.st$id"
  done
}
echo "Making 20 tests of 100000 points ..."
make_tests 100000
ones=$(printf ' 1%.0s' $(seq 20))
printf '1\r\nBUROK\r\n10.0\r\n20\r\n2\r\n%s\r\n%s\r\n' "$ones" "$ones" >"$judge/verseny.dat"
echo "contestant program" >"$cwd/BUROK.exe"
cp "$build/checker/hull_checker" "$judge/BUROK.exe"
echo "input and output bytes: $(cat "$judge"/BUROK.be* "$cwd"/BUROK.ki* | wc -c)"

# One run's CPU time in microseconds (user and system of the program), as
# bench/run_timed.cpp measures it around the program: the shell's `times`
# counts milliseconds only, which quantizes a ratio of runs of 12 to 25 ms.
timing=$work/timing
cpu_us() {
  "$@"
  awk '{ print $2 }' "$timing"
}
run_checker() { "$timer" "$timing" --cd "$cwd" "$judge/BUROK.exe"; }
run_bytes() { "$timer" "$timing" "$bytes" "$judge" BUROK "$cwd"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
quartiles() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f..%.3f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

taskset -pc "$cpu" $$ >/dev/null
run_checker
grep -c HELYES "$cwd/BUROK.grd" | { read -r right; [ "$right" = 40 ] || { echo "the checker judged only $right of 40 items right" >&2; exit 1; }; }
run_bytes >/dev/null
ratios=() checkers=() floors=()
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then
    c=$(cpu_us run_checker); b=$(cpu_us run_bytes)
  else
    b=$(cpu_us run_bytes); c=$(cpu_us run_checker)
  fi
  checkers+=("$c") floors+=("$b")
  ratios+=("$(awk -v c="$c" -v b="$b" 'BEGIN { printf "%.4f", c / b }')")
done
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
checker_kb=$(cd "$cwd" && peak_kb "$judge/BUROK.exe")
bytes_kb=$(peak_kb "$bytes" "$judge" BUROK "$cwd")
echo "rounds   $rounds, pinned to core $cpu, CPU time (user + system)"
echo "checker  $(awk -v v="$(median "${checkers[@]}")" 'BEGIN { printf "%.1f", v / 1000 }') ms   peak $(awk -v k="$checker_kb" 'BEGIN { printf "%.2f", k / 1024 }') MB"
echo "bytes    $(awk -v v="$(median "${floors[@]}")" 'BEGIN { printf "%.1f", v / 1000 }') ms   peak $(awk -v k="$bytes_kb" 'BEGIN { printf "%.2f", k / 1024 }') MB"
echo "ratio    checker / bytes $(median "${ratios[@]}") (quartiles $(quartiles "${ratios[@]}"); target at most 2)"
echo "memory   $(awk -v k="$checker_kb" 'BEGIN { printf "%.2f", k / 1024 }') MB peak (target at most 8)"

if [ "${KV_BENCH_GROWTH:-0}" = 1 ]; then
  echo "growth: the checker's median CPU time over $rounds rounds, 20 tests of n points"
  fit=()
  for n in 1000 3000 10000 30000 100000; do
    make_tests "$n"
    run_checker
    times_n=()
    for ((r = 1; r <= rounds; r++)); do times_n+=("$(cpu_us run_checker)"); done
    t=$(median "${times_n[@]}")
    printf '  n = %6d   %6.1f ms\n' "$n" "$(awk -v v="$t" 'BEGIN { print v / 1000 }')"
    fit+=("$n $t")
  done
  printf '%s\n' "${fit[@]}" | awk '{ n[NR] = $1; t[NR] = $2 / 1000; sn += $1; st += t[NR] }
    END {
      mn = sn / NR; mt = st / NR
      for (i = 1; i <= NR; i++) { sxy += (n[i] - mn) * (t[i] - mt); sxx += (n[i] - mn) ^ 2 }
      b = sxy / sxx; a = mt - b * mn
      for (i = 1; i <= NR; i++) { r = t[i] - a - b * n[i]; ss += r * r; tt += (t[i] - mt) ^ 2 }
      printf "  fit: t = %.2f ms + %.1f ns x n (20 tests of n points), R^2 = %.4f\n", a, b * 1e6 / 20, 1 - ss / tt
    }'
fi
