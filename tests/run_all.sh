#!/usr/bin/env bash
# Builds and runs every test: the plain build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows suite
# when its script is present (KV_SKIP_WINDOWS=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

run_config() {
  local name=$1
  shift
  echo "=== $name build ==="
  cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "build/$name" -j"$jobs"
  echo "=== $name tests ==="
  ctest --test-dir "build/$name" --output-on-failure -j"$jobs"
}

run_config plain
run_config sanitize -DKV_SANITIZE=ON

if [ "${KV_SKIP_WINDOWS:-0}" != 1 ] && [ -f tests/windows/run.sh ]; then
  echo "=== Windows build under Wine ==="
  bash tests/windows/run.sh
fi
