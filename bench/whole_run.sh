#!/usr/bin/env bash
# Whole-run benchmark of the triangle checker on the maximal task: 20 tests
# of 100000 points each (about 45 MB of test input), every answer correct so
# that every test is read and scanned to its end, on two kinds of data:
#
#   own     tests from tools/gen_triangle at their widest coordinates, every
#           kind of point set; in each test almost all points lie outside
#           the corners' box, or almost all inside;
#   spread  tests from bench/spread_task.cpp: a large triangle with no point
#           inside, the points uniform over a square about 1.5 times its
#           box, in random order, so that about 29 % of them fall inside the
#           corners' box and no test of a point decides in advance.
#
# The checker is timed against three floor programs, in the same rounds:
#
#   floor   bench/floor.cpp: reads each file whole, parses it with
#           std::from_chars and makes the same orientation tests, with none
#           of the reading rules, the framework or the grade file;
#   bytes   bench/bytes_floor.cpp: only reads every byte of the same files
#           and counts the blanks, one byte at a time;
#   vbytes  the same count sixteen bytes at a time (SSE2): shown beside the
#           scalar one, which stays the reference for the targets.
#
# Beside them the testlib door judges the same 20 tests one process a test,
# started by bench/door_runs.cpp as a judging system starts it (input,
# contestant's output, answer): its 20 runs against the checker's one run of
# all 20. The same 20 starts of an empty program (bench/empty_program.cpp,
# linked as the door is) show the part of them that is the starts alone.
#
# Each round runs the programs once, in an order that turns from round to
# round, with the whole benchmark pinned to one processor core; a round
# gives one set of ratios (checker / floor, checker / bytes, ...), and the
# medians over the rounds are reported, with the median times and the peak
# memory of one run of each, and the spread of the ratios (the quartiles)
# so that a noisy machine shows. Each ratio is given twice: in wall-clock
# time, and in CPU time (user and system, of the program and its children),
# which leaves out what the machine's disk adds (the grade file's two
# fsyncs cost about 10 ms on a busy disk and nothing on an idle one).
#
#   bench/whole_run.sh [ROUNDS]        (default 21 rounds, after one warm-up)
#
# Environment:
#   KV_BENCH_BUILD    build directory (default build-bench/)
#   KV_BENCH_CPU      the core to pin to (default the last one)
#   KV_BENCH_KINDS    the kinds of data, space-separated (default "own spread")
#   KV_BENCH_BASELINE another build of the checker (a path to its
#                     triangle_checker, e.g. of an earlier commit): timed in
#                     the same rounds on the same task, paired, with the
#                     grade files compared, and the testlib door beside it
#                     against this build's, to show what a change costs
#   KV_BENCH_WINDOWS  1: also the 32-bit Windows checker under Wine
#                     (needs g++-mingw-w64-i686, wine and wine32:i386):
#                     its run of the same task, Wine's start-up taken out,
#                     against the native run, with the grade files compared
#                     byte for byte. The Windows build goes to
#                     KV_BENCH_WIN_BUILD (default build-bench-win/).
#
# Targets, on each kind of data: the checker at most 0.35 x the from_chars
# floor and at most 1.5 x the byte-reading floor, peak memory at most 5 MB;
# the 20 door runs at most 1.5 x the checker's run; the Windows run at most
# 2 x the native one. The script reports the figures
# against them; it fails only when a run does not judge as expected.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BENCH_BUILD:-$root/build-bench}
# The checker is linked into the task directory by this path: make it absolute.
build=$(realpath -m "$build")
rounds=${1:-21}
cpu=${KV_BENCH_CPU:-$(($(nproc) - 1))}
windows=${KV_BENCH_WINDOWS:-0}
baseline=${KV_BENCH_BASELINE:-}
basedoor=
if [ -n "$baseline" ]; then
  baseline=$(realpath "$baseline")
  # The baseline build's testlib door, beside its checker.
  basedoor=$(dirname "$baseline")/triangle_testlib
  [ -x "$basedoor" ] || { echo "no testlib door beside $baseline" >&2; exit 2; }
fi
kinds=${KV_BENCH_KINDS:-own spread}
task=HAROM

echo "Building the checker and the tools in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target triangle_checker triangle_testlib gen_triangle solve_triangle >/dev/null
# The floors are one standard-library file each; built here with the
# project's optimisation so that no benchmark library is needed. Every
# program that is timed is linked as the checker and the door are: static
# where they are. Linked to the shared C++ library, a program's start costs
# about 1.5 ms more here: it would flatter the checker against the byte
# floor, and burden the doors' side alone through the program that starts
# them (the checker's side pays the shell's start of a static program; a
# judging system that starts the doors is running already).
door=$build/checker/triangle_testlib
floor=$build/bench_floor_check
bytes=$build/bench_bytes_floor
spread=$build/bench_spread_task
doorruns=$build/bench_door_runs
empty=$build/bench_empty_program
link=-static
if readelf -l "$door" | grep -q INTERP; then link=; fi
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$floor" "$root/bench/floor.cpp"
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$bytes" "$root/bench/bytes_floor.cpp"
g++ -std=c++20 -O2 -g -Wall -Wextra -I"$root" -o "$spread" "$root/bench/spread_task.cpp"
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$doorruns" "$root/bench/door_runs.cpp"
g++ -std=c++20 -O2 $link -o "$empty" "$root/bench/empty_program.cpp"
timer=$build/bench_run_timed
g++ -std=c++20 -O2 -g -Wall -Wextra $link -o "$timer" "$root/bench/run_timed.cpp"

if [ "$windows" = 1 ]; then
  winbuild=$(realpath -m "${KV_BENCH_WIN_BUILD:-$root/build-bench-win}")
  echo "Building the Windows checker in $winbuild ..."
  cmake -S "$root" -B "$winbuild" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
  cmake --build "$winbuild" -j4 --target triangle_checker >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/harom-bench.XXXXXX")
timing=$work/timing
cleanup() {
  if [ "$windows" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$windows" = 1 ]; then
  export WINEDEBUG=-all
  WINEPREFIX=$work/wine
  export WINEPREFIX
  echo "Preparing a Wine prefix ..."
  wineboot --init >/dev/null 2>&1
  wineserver -w
  # One server for all runs, so that no run pays for starting it.
  wineserver -p
  # Wine's start-up is timed on a contestant directory without a program
  # file, where the checker reads the catalogue, writes the grade file and
  # ends at once.
  wstart=$work/start-win
  mkdir -p "$wstart"
fi

# Seeds whose tests use the widest coordinates, so that the task reaches its
# largest size; kinds mixed so that the scan sees every kind of point set.
plan=$work/plan.txt
{
  for s in 304 306 309; do echo "$s 100000 random"; done
  for s in 303 321 324; do echo "$s 100000 clockwise"; done
  for s in 306 313 316; do echo "$s 100000 sides"; done
  for s in 306 313 315; do echo "$s 100000 collinear"; done
  for s in 306 328; do echo "$s 100000 duplicates"; done
  for s in 301 302 303 304 305 306; do echo "$s 100000 extreme"; done
} >"$plan"

# One run's wall time and CPU time in microseconds, "WALL CPU", as
# bench/run_timed.cpp measures them around the program (the run_ functions
# start it through $timer with the file $timing).
timed() {
  "$1"
  cat "$timing"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The lower and upper quartiles of the values, "q1..q3".
quartiles() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f..%.2f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

# Everything from here on runs on the one core; the programs inherit it.
taskset -pc "$cpu" $$ >/dev/null

# Lays out the judge and contestant directories of one kind of data and
# times it.
bench_kind() {
  local kind=$1
  judge=$work/$kind/judge
  cwd=$work/$kind/contestant
  mkdir -p "$cwd"
  echo "Generating the maximal task ($kind) ..."
  if [ "$kind" = own ]; then
    KV_TOOLS_DIR=$build/tools "$root/tools/make_contest.sh" judge "$judge" --plan "$plan" 2>/dev/null
  else
    # The catalogue of a small contest, its tests then written over.
    local small=$work/$kind/plan.txt k
    for k in $(seq 1 20); do echo "$k 3 random"; done >"$small"
    KV_TOOLS_DIR=$build/tools "$root/tools/make_contest.sh" judge "$judge" --plan "$small" 2>/dev/null
    "$spread" "$judge" "$task" 23
  fi
  ln -s "$build/checker/triangle_checker" "$judge/$task.exe"

  # The contestant's directory: a program file, every answer correct, and
  # time files of 0 ticks with status 0.
  : >"$cwd/$task.exe"
  local ids=123456789abcdefghijk id
  for k in $(seq 0 19); do
    id=${ids:$k:1}
    cp "$judge/$task.ki$id" "$cwd/$task.ki$id"
    printf '\0\0\0\0\0\0\0\0' >"$cwd/$task.st$id"
  done
  local input_mb
  input_mb=$(cat "$judge"/$task.be* | wc -c | awk '{ printf "%.1f", $1 / 1e6 }')

  # One run of each, to see that all of them judge all 20 answers correct.
  (cd "$cwd" && "$judge/$task.exe" >/dev/null)
  local helyes floor_says bytes_says vbytes_says door_says starts_says
  helyes=$(grep -c 'HELYES' "$cwd/$task.grd" || true)
  door_says=$("$doorruns" "$door" "$judge" "$task" "$cwd")
  starts_says=$("$doorruns" "$empty" "$judge" "$task" "$cwd")
  floor_says=$("$floor" "$judge" "$task" "$cwd")
  bytes_says=$("$bytes" "$judge" "$task" "$cwd")
  vbytes_says=$("$bytes" --vector "$judge" "$task" "$cwd")
  if [ "$helyes" != 20 ] || [ "$floor_says" != "20 of 20 correct" ] ||
     [ "${bytes_says%%,*}" != "20 tests" ] || [ "$vbytes_says" != "$bytes_says" ] ||
     [ "$door_says" != "20 of 20 accepted" ] || [ "$starts_says" != "20 of 20 accepted" ]; then
    echo "The runs did not judge every answer correct ($kind; checker: $helyes HELYES," \
      "floor: $floor_says, bytes: $bytes_says, vector bytes: $vbytes_says," \
      "door: $door_says)" >&2
    exit 1
  fi

  local checker_kb floor_kb bytes_kb
  checker_kb=$(cd "$cwd" && peak_kb "$judge/$task.exe")
  floor_kb=$(peak_kb "$floor" "$judge" "$task" "$cwd")
  bytes_kb=$(peak_kb "$bytes" "$judge" "$task" "$cwd")

  if [ "$windows" = 1 ]; then
    # The Windows checker judges copies of the same directories.
    wjudge=$work/$kind/judge-win
    wcwd=$work/$kind/contestant-win
    cp -r "$judge" "$wjudge"
    rm "$wjudge/$task.exe"
    cp "$winbuild/checker/triangle_checker.exe" "$wjudge/$task.exe"
    cp -r "$cwd" "$wcwd"
    rm -f "$wcwd/$task.grd"
    (cd "$wcwd" && wine "$wjudge/$task.exe" >/dev/null)
    if ! cmp -s "$cwd/$task.grd" "$wcwd/$task.grd"; then
      echo "The Windows checker's grade file differs from the native one ($kind)" >&2
      exit 1
    fi
  fi

  if [ -n "$baseline" ]; then
    # The other build judges a copy of the same judge directory (hard
    # links), as the same task.
    bjudge=$work/$kind/judge-base
    bcwd=$work/$kind/contestant-base
    cp -al "$judge" "$bjudge"
    rm "$bjudge/$task.exe"
    ln -s "$baseline" "$bjudge/$task.exe"
    cp -r "$cwd" "$bcwd"
    rm -f "$bcwd/$task.grd"
    (cd "$bcwd" && "$bjudge/$task.exe" >/dev/null)
    if ! cmp -s "$cwd/$task.grd" "$bcwd/$task.grd"; then
      echo "The baseline checker's grade file differs from this build's ($kind)" >&2
      exit 1
    fi
  fi

  local programs=(checker floor bytes vbytes doors starts)
  if [ -n "$baseline" ]; then programs+=(base basedoors); fi
  if [ "$windows" = 1 ]; then programs+=(win winstart); fi
  local count=${#programs[@]} r i p
  local -A times=() cpus=()
  for p in "${programs[@]}"; do times[$p]=; cpus[$p]=; done
  local ratio_floor=() ratio_bytes=() ratio_vbytes=() ratio_doors=() ratio_work=() ratio_win=()
  local cpu_floor=() cpu_bytes=() cpu_doors=() ratio_base=() cpu_base=() ratio_basedoors=()
  local cpu_basedoors=()
  echo "Timing $rounds rounds on core $cpu ($kind) ..."
  for ((r = 0; r <= rounds; r++)); do
    local -A t=() c=()
    local both
    for ((i = 0; i < count; i++)); do
      p=${programs[$(((i + r) % count))]}
      both=$(timed "run_$p")
      t[$p]=${both% *}
      c[$p]=${both#* }
    done
    # Round 0 warms the caches and is not counted.
    [ "$r" -eq 0 ] && continue
    for p in "${programs[@]}"; do times[$p]+=" ${t[$p]}"; cpus[$p]+=" ${c[$p]}"; done
    cpu_floor+=("$(awk -v a="${c[checker]}" -v b="${c[floor]}" 'BEGIN { print a / b }')")
    cpu_bytes+=("$(awk -v a="${c[checker]}" -v b="${c[bytes]}" 'BEGIN { print a / b }')")
    cpu_doors+=("$(awk -v a="${c[doors]}" -v b="${c[checker]}" 'BEGIN { print a / b }')")
    if [ -n "$baseline" ]; then
      ratio_base+=("$(awk -v a="${t[checker]}" -v b="${t[base]}" 'BEGIN { print a / b }')")
      cpu_base+=("$(awk -v a="${c[checker]}" -v b="${c[base]}" 'BEGIN { print a / b }')")
      ratio_basedoors+=("$(awk -v a="${t[doors]}" -v b="${t[basedoors]}" 'BEGIN { print a / b }')")
      cpu_basedoors+=("$(awk -v a="${c[doors]}" -v b="${c[basedoors]}" 'BEGIN { print a / b }')")
    fi
    ratio_floor+=("$(awk -v a="${t[checker]}" -v b="${t[floor]}" 'BEGIN { print a / b }')")
    ratio_bytes+=("$(awk -v a="${t[checker]}" -v b="${t[bytes]}" 'BEGIN { print a / b }')")
    ratio_vbytes+=("$(awk -v a="${t[checker]}" -v b="${t[vbytes]}" 'BEGIN { print a / b }')")
    ratio_doors+=("$(awk -v a="${t[doors]}" -v b="${t[checker]}" 'BEGIN { print a / b }')")
    ratio_work+=("$(awk -v a="${t[doors]}" -v s="${t[starts]}" -v b="${t[checker]}" \
      'BEGIN { print (a - s) / b }')")
    if [ "$windows" = 1 ]; then
      ratio_win+=("$(awk -v w="${t[win]}" -v s="${t[winstart]}" -v c="${t[checker]}" \
        'BEGIN { print (w - s) / c }')")
    fi
  done

  ms() { awk -v u="$(median $1)" 'BEGIN { printf "%7.1f", u / 1000 }'; }
  mb() { awk -v k="$1" 'BEGIN { printf "%6.2f", k / 1024 }'; }
  echo
  echo "Whole run ($kind): $task, 20 tests x 100000 points, $input_mb MB of test input;" \
    "medians of $rounds rounds on core $cpu"
  echo "checker  $(ms "${times[checker]}") ms   peak $(mb "$checker_kb") MB"
  echo "floor    $(ms "${times[floor]}") ms   peak $(mb "$floor_kb") MB   (from_chars)"
  echo "bytes    $(ms "${times[bytes]}") ms   peak $(mb "$bytes_kb") MB   (reads every byte)"
  echo "vbytes   $(ms "${times[vbytes]}") ms                 (the same, 16 bytes at a time)"
  echo "doors    $(ms "${times[doors]}") ms                 (20 one-test runs of the testlib door)"
  echo "starts   $(ms "${times[starts]}") ms                 (20 runs of an empty program, started as the door is)"
  awk -v f="$(median "${ratio_floor[@]}")" -v b="$(median "${ratio_bytes[@]}")" \
      -v v="$(median "${ratio_vbytes[@]}")" -v k="$checker_kb" \
      -v fq="$(quartiles "${ratio_floor[@]}")" -v bq="$(quartiles "${ratio_bytes[@]}")" \
      -v vq="$(quartiles "${ratio_vbytes[@]}")" 'BEGIN {
    printf "ratio    %.3f x the from_chars floor (quartiles %s; target at most 0.35)\n", f, fq
    printf "ratio    %.3f x the byte-reading floor (quartiles %s; target at most 1.5)\n", b, bq
    printf "ratio    %.3f x the vector byte-reading floor (quartiles %s; no target)\n", v, vq
    printf "memory   %.2f MB peak (target at most 5)\n", k / 1024
  }'
  awk -v f="$(median "${cpu_floor[@]}")" -v fq="$(quartiles "${cpu_floor[@]}")" \
      -v b="$(median "${cpu_bytes[@]}")" -v bq="$(quartiles "${cpu_bytes[@]}")" \
      -v d="$(median "${cpu_doors[@]}")" -v dq="$(quartiles "${cpu_doors[@]}")" \
      -v cc="$(median ${cpus[checker]})" 'BEGIN {
    printf "cpu      %7.1f ms of the checker\n", cc / 1000
    printf "cpu      %.3f x the from_chars floor (quartiles %s)\n", f, fq
    printf "cpu      %.3f x the byte-reading floor (quartiles %s)\n", b, bq
    printf "cpu      %.3f x the checker: the 20 door runs (quartiles %s)\n", d, dq
  }'
  if [ -n "$baseline" ]; then
    awk -v w="$(median "${ratio_base[@]}")" -v wq="$(quartiles "${ratio_base[@]}")" \
        -v c="$(median "${cpu_base[@]}")" -v cq="$(quartiles "${cpu_base[@]}")" 'BEGIN {
      printf "ratio    %.3f x the baseline build, wall (quartiles %s)\n", w, wq
      printf "cpu      %.3f x the baseline build (quartiles %s); grade files identical\n", c, cq
    }'
    awk -v w="$(median "${ratio_basedoors[@]}")" -v wq="$(quartiles "${ratio_basedoors[@]}")" \
        -v c="$(median "${cpu_basedoors[@]}")" -v cq="$(quartiles "${cpu_basedoors[@]}")" 'BEGIN {
      printf "ratio    %.3f x the baseline build'"'"'s 20 door runs, wall (quartiles %s)\n", w, wq
      printf "cpu      %.3f x the baseline build'"'"'s 20 door runs (quartiles %s)\n", c, cq
    }'
  fi
  awk -v d="$(median "${ratio_doors[@]}")" -v dq="$(quartiles "${ratio_doors[@]}")" 'BEGIN {
    printf "ratio    %.3f x the checker: the 20 door runs against its one run (quartiles %s; target at most 1.5)\n", d, dq
  }'
  awk -v w="$(median "${ratio_work[@]}")" -v wq="$(quartiles "${ratio_work[@]}")" 'BEGIN {
    printf "ratio    %.3f x the checker: the door runs less the 20 starts (quartiles %s; no target)\n", w, wq
  }'
  if [ "$windows" = 1 ]; then
    echo "windows  $(ms "${times[win]}") ms under Wine, of which start-up $(ms "${times[winstart]}") ms"
    awk -v w="$(median "${ratio_win[@]}")" -v wq="$(quartiles "${ratio_win[@]}")" 'BEGIN {
      printf "ratio    %.3f x the native run, start-up taken out (quartiles %s; target at most 2); grade files identical\n", w, wq
    }'
  fi
  echo
}

run_checker() { "$timer" "$timing" --cd "$cwd" "$judge/$task.exe"; }
run_base() { "$timer" "$timing" --cd "$bcwd" "$bjudge/$task.exe"; }
run_floor() { "$timer" "$timing" "$floor" "$judge" "$task" "$cwd"; }
run_bytes() { "$timer" "$timing" "$bytes" "$judge" "$task" "$cwd"; }
run_vbytes() { "$timer" "$timing" "$bytes" --vector "$judge" "$task" "$cwd"; }
run_win() { "$timer" "$timing" --cd "$wcwd" "$(command -v wine)" "$wjudge/$task.exe"; }
run_doors() { "$timer" "$timing" "$doorruns" "$door" "$judge" "$task" "$cwd"; }
run_basedoors() { "$timer" "$timing" "$doorruns" "$basedoor" "$judge" "$task" "$cwd"; }
run_starts() { "$timer" "$timing" "$doorruns" "$empty" "$judge" "$task" "$cwd"; }
# The start-up run finds no program and says so on stderr, as it should.
run_winstart() { "$timer" "$timing" --cd "$wstart" "$(command -v wine)" "$wjudge/$task.exe" 2>/dev/null; }

for kind in $kinds; do
  case $kind in
    own | spread) bench_kind "$kind" ;;
    *) echo "Unknown kind of data: $kind (own, spread)" >&2; exit 2 ;;
  esac
done
