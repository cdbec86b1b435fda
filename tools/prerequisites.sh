#!/usr/bin/env bash
# The Debian packages the README's two commands need, installed when they
# are missing: by apt-get when run as root; otherwise the command stops at
# once and prints the one command that installs them. Sourced by demo.sh and
# tests/run_all.sh; run on its own it checks (and as root installs) the
# packages of the tests:
#
#   bash tools/prerequisites.sh [--windows]
#
# Functions (each takes the caller's name for its messages, then packages;
# "wine32:i386" brings the i386 architecture with it):
#   kv_require WHO PKG...  returns when all are installed, else exits 1 after
#                          printing the one line that installs everything
#                          both README commands use (kv_everything_command)
#   kv_offer WHO PKG...    returns 0 when all are installed, 1 when they are
#                          missing and cannot be installed (not root); then
#                          KV_MISSING_PACKAGES names them and
#                          KV_INSTALL_COMMAND holds the line that installs them
#   kv_missing PKG...      prints the packages that are not installed
#
# The lines printed work as they stand with sudo in front of them: the whole
# chain runs inside one "sudo sh -c '...'", since sudo before a chain of
# commands would raise only the first.

# Installed packages, by dpkg's own record.
kv_missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' ||
      printf '%s\n' "$pkg"
  done
}

# The one line that installs the packages, for an ordinary user to run.
kv_install_command() {
  local arch=''
  case " $* " in *:i386*) arch='dpkg --add-architecture i386 && ' ;; esac
  printf "sudo sh -c '%sapt-get update && apt-get install -y %s'" "$arch" "$*"
}

# The one line that installs everything the demo and the test command use,
# the Windows part's packages included.
kv_everything_command() {
  kv_install_command "${KV_CORE_PACKAGES[@]}" "${KV_BROWSER_PACKAGES[@]}" "${KV_WINDOWS_PACKAGES[@]}"
}

# Installs the packages as root, printing what it does and where its log
# is; false when apt-get fails.
kv_install() {
  local who=$1
  shift
  local log=${KV_APT_LOG:-${TMPDIR:-/tmp}/kv-apt.$$.log}
  echo "$who: installing $* with apt-get (a few minutes; log: $log) ..."
  {
    case " $* " in
      *:i386*)
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
        ;;
    esac
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update &&
      apt-get -o DPkg::Lock::Timeout=600 install -y "$@"
  } >"$log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    tail -n 20 "$log"
    echo "$who: apt-get failed (status $status); the whole log is in $log"
    return 1
  fi
  echo "$who: installed $*"
  rm -f "$log"
}

kv_is_root() { [ "$(id -u)" = 0 ]; }

kv_offer() {
  local who=$1
  shift
  KV_INSTALL_COMMAND=''
  KV_MISSING_PACKAGES=''
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "$who: no dpkg here, so packages are not checked; it needs: $*"
    return 0
  fi
  local missing
  missing=$(kv_missing "$@" | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  KV_MISSING_PACKAGES=$missing
  # shellcheck disable=SC2086
  KV_INSTALL_COMMAND=$(kv_install_command $missing)
  if kv_is_root; then
    # shellcheck disable=SC2086
    kv_install "$who" $missing && return 0
    return 2
  fi
  return 1
}

kv_require() {
  local who=$1
  shift
  local status=0
  kv_offer "$who" "$@" || status=$?
  case $status in
    0) return 0 ;;
    1)
      echo "$who: missing Debian packages: $KV_MISSING_PACKAGES"
      echo "One line installs everything ./demo.sh and tests/run_all.sh use (the packages"
      echo "${KV_WINDOWS_PACKAGES[*]} and the i386 step are for the optional"
      echo "Windows part of the tests; without them that part is skipped):"
      echo "  $(kv_everything_command)"
      echo "Run it as shown (as root, without sudo), then $who again."
      exit 1
      ;;
    *) exit 1 ;;
  esac
}

# The packages, in one place for both commands and CI: the demo's, the
# tests' (the demo's among them), the results page's browser test (headless
# Chromium driven by chromium-driver from /usr/bin/python3; without them that
# test is skipped with the reason), the Windows part's, and what CI adds for
# fuzzing and benchmarks.
KV_DEMO_PACKAGES=(cmake g++ make bubblewrap libseccomp-dev pkg-config)
KV_CORE_PACKAGES=(cmake g++ make libgtest-dev libpng-dev libxml2-utils librsvg2-bin python3 bubblewrap libseccomp-dev pkg-config)
KV_BROWSER_PACKAGES=(chromium chromium-driver python3-selenium)
KV_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32:i386)
KV_CI_PACKAGES=(libbenchmark-dev clang libclang-rt-14-dev)

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    --help | -h)
      echo "usage: bash tools/prerequisites.sh [--windows]"
      echo "Checks the Debian packages of the tests (${KV_CORE_PACKAGES[*]}"
      echo "${KV_BROWSER_PACKAGES[*]}; with --windows also"
      echo "${KV_WINDOWS_PACKAGES[*]}), installs the missing ones when run as root, and"
      echo "otherwise prints the one line that installs everything both README commands"
      echo "use (exit status 1):"
      echo "  $(kv_everything_command)"
      echo "Exit status: 0 every package is installed; 1 some are missing (or apt-get"
      echo "failed); 2 a wrong argument."
      exit 0
      ;;
    '') kv_require tools/prerequisites.sh "${KV_CORE_PACKAGES[@]}" "${KV_BROWSER_PACKAGES[@]}" ;;
    --windows)
      kv_require tools/prerequisites.sh "${KV_CORE_PACKAGES[@]}" "${KV_BROWSER_PACKAGES[@]}" \
        "${KV_WINDOWS_PACKAGES[@]}"
      ;;
    *)
      echo "tools/prerequisites.sh: unknown argument '$1' (--help tells more)" >&2
      exit 2
      ;;
  esac
  echo "tools/prerequisites.sh: every package is installed"
fi
