#!/usr/bin/env bash
# The Windows suite: cross-builds the 32-bit Windows programs with MinGW-w64
# into build/windows, runs their unit tests under Wine in a fresh prefix, and
# runs the native end-to-end tests (build/plain) against the Windows
# checkers through Wine, so that one list of scenarios judges both builds.
# Installs nothing: tests/run_all.sh and .ci/run install wine, wine32:i386
# and g++-mingw-w64-i686. Its last line is its counts,
#   windows: N passed, N failed, N skipped
#
# Environment: KV_JOBS (build jobs, default the number of processors),
# KV_WINDOWS_TIMEOUT (seconds for one test program, default 600),
# KV_WINDOWS_BUILD and KV_NATIVE_BUILD (the build directories, default
# build/windows and build/plain).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}
limit=${KV_WINDOWS_TIMEOUT:-600}
winbuild=${KV_WINDOWS_BUILD:-build/windows}
native=${KV_NATIVE_BUILD:-build/plain}

# The one package list of the test command and CI.
# shellcheck source=../../tools/prerequisites.sh
source tools/prerequisites.sh
for tool in i686-w64-mingw32-g++-posix wine wineboot wineserver winepath; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tests/windows/run.sh: $tool is missing; install it with: $(kv_install_command "${KV_WINDOWS_PACKAGES[@]}")" >&2
    exit 1
  fi
done

echo "--- cross build ($winbuild): the checkers and the unit tests with MinGW-w64, GoogleTest from its sources (a few minutes the first time) ---"
cmake -S tests/windows -B "$winbuild" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$winbuild" -j"$jobs"
win=$(cd "$winbuild" && pwd)

echo "--- native end-to-end tests ($native): building them ---"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
native=$(cd "$native" && pwd)
# Every end-to-end test named here must be there: a renamed one stops the
# suite with its name, never drops out of it.
e2e=(tests/checker/triangle_e2e_test tests/checker/doors_test tests/checker/slips_test)
for part in catalogue catalogue_walk cycle grades installation; do e2e+=("tests/kvalor/kvalor_${part}_test"); done
# Planted names and races in the contestant's directory: the rows the
# emulator can show (docs/windows.md).
for part in planted races; do e2e+=("tests/hostile/hostile_${part}_test"); done
# Every task's own end-to-end test where its folder of tests/ has one, and
# the framework's table run over every task.
tasks=()
while read -r task; do
  case $task in '' | '#'*) continue ;; esac
  tasks+=("$task")
done < <(tr -d '\r' <tasks/tasks.txt)
# A task's test runs here when it takes another build of the task's
# programs from KV_<TASK>_<PROGRAM>_EXE.
task_e2e=(tests/tasks/every_task_test)
for task in "${tasks[@]}"; do
  upper=$(echo "$task" | tr a-z A-Z)
  for source in "tests/$task"/*_test.cpp; do
    [ -f "$source" ] && grep -q "KV_${upper}_[A-Z]*_EXE" "$source" && task_e2e+=("${source%.cpp}")
  done
done
for t in "${e2e[@]}"; do
  source=$t.cpp
  case $t in
    tests/kvalor/kvalor_*) source=tests/kvalor/${t#tests/kvalor/kvalor_}.cpp ;;
    tests/hostile/hostile_*) source=tests/hostile/${t#tests/hostile/hostile_}.cpp ;;
  esac
  if [ ! -f "$source" ]; then
    echo "tests/windows/run.sh: $source is gone; the suite names $t (update the list above)" >&2
    exit 1
  fi
done
targets=()
for t in "${e2e[@]}" "${task_e2e[@]}"; do targets+=(--target "$(basename "$t")"); done
cmake --build "$native" -j"$jobs" "${targets[@]}"

# A prefix of its own, made anew: nothing from an earlier run or from the
# user's own Wine setup takes part.
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kvwine.XXXXXX")
export WINEPREFIX
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "--- starting Wine in a fresh prefix $WINEPREFIX (wineboot --init; up to a minute) ---"
wineboot --init >/dev/null 2>&1
wineserver -w
# One server for the whole suite. Left to itself, the server exits a few
# seconds after its last client, and a program started while it shuts down
# dies with "wine client error ... Connection reset by peer" before any of
# our code runs; a persistent server has no such window. cleanup ends it.
wineserver -p

passed=0
failed=0
skipped=0
failures=()
# Runs one GoogleTest program and adds its counts; a program that ends
# without its summary counts as one failure. A run in which the emulator
# itself lost its server ("wine client error") judged nothing of ours: it is
# reported and run once more on a fresh server, and only the second run
# counts. Any other failure counts at once.
run_gtest() {
  local name=$1
  shift
  local log
  log=$(mktemp)
  local status=0
  timeout "$limit" "$@" >"$log" 2>&1 || status=$?
  if grep -q '^wine client error' "$log"; then
    echo "note: $name: the emulator lost its server; running it again"
    grep '^wine client error' "$log" | head -3
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p
    status=0
    timeout "$limit" "$@" >"$log" 2>&1 || status=$?
  fi
  local ok bad
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -1)
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -1)
  local skipped_here
  skipped_here=$(grep -c '^\[  SKIPPED \] [A-Za-z].* ([0-9]* ms)$' "$log" || true)
  passed=$((passed + ${ok:-0}))
  skipped=$((skipped + skipped_here))
  if [ "$status" -ne 0 ] || [ -z "$ok$bad" ]; then
    cat "$log"
    failed=$((failed + ${bad:-1}))
    failures+=("$name")
    echo "FAILED: $name (exit status $status)"
  else
    echo "ok: $name (${ok:-0} passed, $skipped_here skipped)"
  fi
  # Each skipped test with the reason it gave (the line after "Skipped").
  awk -v part="$name" '
    /: Skipped$/ { reason = ""; want = 1; next }
    want { reason = $0; want = 0; next }
    /^\[  SKIPPED \] [A-Za-z].* \([0-9]* ms\)$/ {
      test = $0; sub(/^\[  SKIPPED \] /, "", test); sub(/ \([0-9]* ms\)$/, "", test)
      printf "skipped (%s): %s: %s\n", part, test, reason == "" ? "no reason given" : reason
      reason = ""
    }' "$log"
  rm -f "$log"
}

echo "--- unit tests under Wine ---"
KV_PROGRAM_PATH_PROBE=$(winepath -w "$win/windows_program_path_probe.exe")
export KV_PROGRAM_PATH_PROBE
for exe in "$win"/windows_platform_test.exe "$win"/windows_textio_*_test.exe \
  "$win"/windows_geom_*_test.exe; do
  [ -f "$exe" ] || continue
  run_gtest "$(basename "$exe")" wine "$exe"
done

echo "--- end-to-end tests against the Windows checkers ---"
checker=$win/product/checker/triangle_checker.exe
fixed=$win/fixed_verdict_checker.exe
# The doors to other judging systems; the cross build makes every one
# (tests/windows/CMakeLists.txt), so a missing one is a failed build.
doors=()
for door in kattis testlib ejudge cms input; do
  exe=$win/product/checker/triangle_$door.exe
  upper=$(echo "$door" | tr a-z A-Z)
  if [ ! -f "$exe" ]; then
    echo "tests/windows/run.sh: the cross build made no $exe" >&2
    exit 1
  fi
  doors+=("KV_${upper}_EXE=$exe")
done
for t in "${e2e[@]}"; do
  run_gtest "$(basename "$t") (Windows checker)" \
    env KV_WRAPPER=wine KV_CHECKER_EXE="$checker" KV_TEST_CHECKER_EXE="$fixed" "${doors[@]}" \
    "$native/$t"
done

# The tasks' own tests against their Windows programs, each named by
# KV_<TASK>_<PROGRAM>_EXE.
programs=()
for task in "${tasks[@]}"; do
  for program in checker kattis testlib ejudge cms input; do
    exe=$win/product/checker/${task}_$program.exe
    if [ ! -f "$exe" ]; then
      echo "tests/windows/run.sh: the cross build made no $exe" >&2
      exit 1
    fi
    programs+=("KV_$(echo "${task}_$program" | tr a-z A-Z)_EXE=$exe")
  done
done
for t in "${task_e2e[@]}"; do
  run_gtest "$(basename "$t") (Windows programs)" \
    env KV_WRAPPER=wine "${programs[@]}" "$native/$t"
done

echo "--- the example contest judged by both builds (the 4 sample contestants on 20 tests, about a minute) ---"
# Every sample contestant runs once natively; the same outputs and time
# files are then judged by the Linux checker and by the Windows checker
# under Wine, each from a copy of the contestant's directory and from a task
# directory of its own. Grade files, console output, the witness lines on
# standard error and exit statuses must be the same bytes.
contestants=(correct wrong slow crash)
tools=()
for name in "${contestants[@]}"; do tools+=(--target "contestant_$name"); done
cmake --build "$native" -j"$jobs" --target triangle_checker --target kvrun \
  --target gen_triangle --target solve_triangle "${tools[@]}" >/dev/null
contest=$(mktemp -d "${TMPDIR:-/tmp}/kvcontest.XXXXXX")
KV_TOOLS_DIR=$native/tools tools/make_contest.sh judge "$contest/judge" >/dev/null 2>&1
cp -r "$contest/judge" "$contest/judge-win"
ln -s "$native/checker/triangle_checker" "$contest/judge/HAROM.exe"
cp "$checker" "$contest/judge-win/HAROM.exe"
for name in "${contestants[@]}"; do
  dir=$contest/$name
  mkdir -p "$dir"
  cp "$native/tools/contestant_$name" "$dir/HAROM.exe"
  (cd "$dir" && "$native/tools/kvrun" HAROM "$contest/judge" 1.0 >/dev/null 2>&1) || true
  cp -r "$dir" "$dir-win"
  linuxStatus=0
  winStatus=0
  (cd "$dir" && "$contest/judge/HAROM.exe") >"$contest/$name.out" 2>"$contest/$name.err" ||
    linuxStatus=$?
  (cd "$dir-win" && wine "$contest/judge-win/HAROM.exe") >"$contest/$name-win.out" \
    2>"$contest/$name-win.err" || winStatus=$?
  if [ -f "$dir/HAROM.grd" ] && cmp -s "$dir/HAROM.grd" "$dir-win/HAROM.grd" &&
     cmp -s "$contest/$name.out" "$contest/$name-win.out" &&
     cmp -s "$contest/$name.err" "$contest/$name-win.err" && [ "$linuxStatus" -eq "$winStatus" ]; then
    passed=$((passed + 1))
    echo "ok: example contestant $name (same grade file, console, $(wc -l <"$contest/$name.err") witness lines and status $winStatus)"
  else
    failed=$((failed + 1))
    failures+=("example contestant $name")
    echo "FAILED: example contestant $name: status $linuxStatus (Linux) vs $winStatus (Windows)"
    diff <(od -c "$dir/HAROM.grd" 2>&1) <(od -c "$dir-win/HAROM.grd" 2>&1) | head -20 || true
    diff "$contest/$name.err" "$contest/$name-win.err" | head -10 || true
  fi
done
rm -rf "$contest"

if [ ${#failures[@]} -gt 0 ]; then
  echo "Windows suite failures: ${failures[*]}"
fi
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
