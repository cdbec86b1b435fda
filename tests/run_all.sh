#!/usr/bin/env bash
# Builds and runs every test: the plain build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows suite
# under Wine. Installs the Debian packages it needs when they are missing
# (as root; otherwise it stops at once with the command to run). The
# Windows part is skipped, and named as skipped with the reason, when its
# packages are missing and cannot be installed, or with KV_SKIP_WINDOWS=1.
#
# The last line of the output is the summary over all parts, exactly
#   N passed, N failed, N skipped
# (a part left out counts as one skipped). Exit status 0 when nothing
# failed. Builds and test logs go to build/<part>/; KV_JOBS sets the number
# of build and test jobs (default: the number of processors).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}
# shellcheck source=../tools/prerequisites.sh
source tools/prerequisites.sh

kv_require tests/run_all.sh "${KV_CORE_PACKAGES[@]}"
# The results page's browser test: installed where it can be; otherwise that
# test skips itself and gives the reason.
kv_offer tests/run_all.sh "${KV_BROWSER_PACKAGES[@]}" ||
  echo "tests/run_all.sh: ${KV_INSTALL_COMMAND##*install -y } not installed: the results page's browser test is skipped${KV_INSTALL_COMMAND:+ (as root: $KV_INSTALL_COMMAND)}"

passed=0
failed=0
skipped=0
notes=()

# Every regular file of a build tree other than what a test run writes
# there itself, with its mode, time and size: the tests must leave all of
# it alone (a test's clean-up once changed the mode of the built checker
# through a link).
build_snapshot() {
  find "$1" \( -path "$1/Testing" -o -path "$1/tmp" \) -prune -o -type f \
    ! -name '*.log' ! -name 'junit.xml' -printf '%m %T@ %s %p\n' | sort
}

# The source tree as git sees it, when it is a git checkout.
source_snapshot() {
  git -C "$root" status --porcelain --untracked-files=all 2>/dev/null || true
}

# Configures, builds and runs the tests of one build directory.
run_part() {
  local name=$1
  shift
  local dir=build/$name
  mkdir -p "$dir"
  local start=$SECONDS
  # One line on the console per part, written as the part goes on; the
  # build's and the tests' own output go to their logs.
  printf '=== %s: building %s (%s jobs; log: %s/build.log) ... ' "$name" "$dir" "$jobs" "$dir"
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$dir" -j"$jobs"; } >"$dir/build.log" 2>&1; then
    echo "FAILED"
    tail -n 40 "$dir/build.log"
    echo "=== $name: the build FAILED; the whole log is in $dir/build.log"
    failed=$((failed + 1))
    notes+=("failed: the $name build ($dir/build.log)")
    return
  fi
  local warned=0
  grep -q 'warning:' "$dir/build.log" && warned=1
  printf 'built in %s s; testing (log: %s/test.log) ... ' "$((SECONDS - start))" "$dir"
  start=$SECONDS
  rm -rf "$dir/tmp"
  mkdir -p "$dir/tmp"
  local builtBefore sourceBefore
  builtBefore=$(build_snapshot "$dir")
  sourceBefore=$(source_snapshot)
  TMPDIR=$root/$dir/tmp ctest --test-dir "$dir" -j"$jobs" --output-on-failure \
    --output-junit junit.xml >"$dir/test.log" 2>&1
  local status=$?
  local xml=$dir/junit.xml
  if [ ! -f "$xml" ]; then
    echo "no results"
    tail -n 40 "$dir/test.log"
    echo "=== $name: ctest ended with status $status and no results"
    failed=$((failed + 1))
    notes+=("failed: the $name tests did not run ($dir/test.log)")
    return
  fi
  # The counts and the skipped tests with their reasons, read from the
  # JUnit XML by an XML parser (tests/junit_summary.py).
  local summary total bad skip
  if ! summary=$(python3 tests/junit_summary.py "$xml" "$name"); then
    echo "unreadable results"
    echo "=== $name: $xml could not be read as ctest's JUnit XML"
    failed=$((failed + 1))
    notes+=("failed: the $name results could not be read ($xml)")
    return
  fi
  read -r total bad skip <<<"${summary%%$'\n'*}"
  local good=$((total - bad - skip))
  local broken=0
  if [ "$bad" -gt 0 ] || { [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; }; then
    broken=1
    [ "$bad" -gt 0 ] || bad=1
    notes+=("failed: $bad of the $name tests (the list is above; log: $dir/test.log)")
  fi
  echo "$good passed, $bad failed, $skip skipped ($((SECONDS - start)) s)"
  if [ "$warned" = 1 ]; then
    grep 'warning:' "$dir/build.log" | head -20
    echo "=== $name: the build gave warnings"
    failed=$((failed + 1))
    notes+=("failed: the $name build gave warnings ($dir/build.log)")
  fi
  [ "$broken" = 1 ] && cat "$dir/test.log"
  # A skipped test, with the reason it gave.
  printf '%s\n' "$summary" | tail -n +2
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + skip))

  local after
  after=$(build_snapshot "$dir")
  if [ "$after" != "$builtBefore" ]; then
    diff <(echo "$builtBefore") <(echo "$after") | grep '^[<>]' | head -10
    echo "=== $name: the tests changed files of the build (above: before <, after >)"
    failed=$((failed + 1))
    notes+=("failed: the $name tests changed files outside their temporary directories")
  fi
  after=$(source_snapshot)
  if [ "$after" != "$sourceBefore" ]; then
    diff <(echo "$sourceBefore") <(echo "$after") | grep '^[<>]' | head -10
    echo "=== $name: the tests changed the source tree (above)"
    failed=$((failed + 1))
    notes+=("failed: the $name tests changed the source tree")
  fi
}

# The plain part shares build/plain with ./demo.sh and the build by hand; a
# folder the demo configured without the tests gets them here.
run_part plain -DKV_TESTS=ON
run_part sanitize -DKV_SANITIZE=ON -DKV_TESTS=ON

# The Windows suite prints its own counts as its last line.
run_windows() {
  if [ "${KV_SKIP_WINDOWS:-0}" = 1 ]; then
    skipped=$((skipped + 1))
    notes+=("skipped: the Windows suite (KV_SKIP_WINDOWS=1)")
    return
  fi
  local status=0
  kv_offer tests/run_all.sh "${KV_WINDOWS_PACKAGES[@]}" || status=$?
  if [ $status -eq 1 ]; then
    echo "=== windows: skipped: ${KV_MISSING_PACKAGES} not installed, and not root to install them"
    skipped=$((skipped + 1))
    notes+=("skipped: the Windows suite: ${KV_MISSING_PACKAGES} not installed; to install them: $KV_INSTALL_COMMAND")
    return
  elif [ $status -ne 0 ]; then
    failed=$((failed + 1))
    notes+=("failed: the Windows suite: its packages could not be installed")
    return
  fi
  local start=$SECONDS
  printf '=== windows: the cross build and the Windows suite under Wine (log: build/windows.log) ... '
  mkdir -p build
  status=0
  KV_JOBS=$jobs bash tests/windows/run.sh >build/windows.log 2>&1 || status=$?
  local counts
  counts=$(sed -n 's/^windows: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' \
    build/windows.log | tail -1)
  if [ -z "$counts" ]; then
    echo "no results"
    tail -n 40 build/windows.log
    echo "=== windows: ended with status $status before its counts"
    failed=$((failed + 1))
    notes+=("failed: the Windows suite ended with status $status (build/windows.log)")
    return
  fi
  local good bad skip
  read -r good bad skip <<<"$counts"
  echo "$good passed, $bad failed, $skip skipped ($((SECONDS - start)) s)"
  # Its skips with their reasons, and what failed, from the log.
  grep '^skipped (' build/windows.log || true
  [ "$bad" -gt 0 ] && grep -E '^(FAILED|Windows suite failures)' build/windows.log
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  if [ "$bad" -gt 0 ]; then notes+=("failed: $bad of the Windows tests (build/windows.log)"); fi
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then
    failed=$((failed + 1))
    notes+=("failed: the Windows suite ended with status $status (build/windows.log)")
  fi
}
run_windows

echo
for note in ${notes[@]+"${notes[@]}"}; do echo "$note"; done
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
