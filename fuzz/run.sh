#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build/fuzz and runs each of them for
# SECONDS seconds; fails on any finding. The committed seeds stay as they
# are: what a run discovers goes to build/fuzz/corpus/<target>, and a
# failing input to build/fuzz/artifacts/.
#
#   bash fuzz/run.sh 60          the bounded run of CI
#   bash fuzz/run.sh 3600        a longer run (grows build/fuzz/corpus)
#   bash fuzz/run.sh 0 FILE...   replays inputs on every target
#
# The targets: the reader's conversions (convert), its read sequences
# (reader), and each task's check, NAME_fuzz, for every task of
# tasks/tasks.txt whose folder has one (tasks/NAME/NAME_fuzz.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(convert reader)
while read -r task; do
  case $task in '' | '#'*) continue ;; esac
  [ -f "tasks/$task/${task}_fuzz.cpp" ] && targets+=("$task")
done < <(tr -d '\r' <tasks/tasks.txt)
cmake --build build/fuzz -j2 --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build/fuzz/artifacts
status=0
summary=""
for target in "${targets[@]}"; do
  exe=build/fuzz/fuzz/${target}_fuzz
  if [ "$seconds" = 0 ]; then
    "$exe" "$@" || status=1
    continue
  fi
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  log=build/fuzz/$target.log
  echo "=== fuzzing $target for ${seconds}s ==="
  start=$(date +%s)
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  if "$exe" "$work" "${seeds[@]}" -dict=fuzz/common.dict \
      -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
    grep -A20 -E 'FINDING|ERROR|SUMMARY' "$log" | head -60 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+="$target: $result, ${runs:-?} inputs in $(( $(date +%s) - start ))s"$'\n'
done
[ -n "$summary" ] && printf '%s' "$summary"
exit $status
