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
#   kv_require WHO PKG...  returns when all are installed, else exits 1
#   kv_offer WHO PKG...    returns 0 when all are installed, 1 when they are
#                          missing and cannot be installed (not root); then
#                          KV_INSTALL_COMMAND holds the command to run
#   kv_missing PKG...      prints the packages that are not installed

# Installed packages, by dpkg's own record.
kv_missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' ||
      printf '%s\n' "$pkg"
  done
}

# The one command that installs the packages.
kv_install_command() {
  local arch=''
  case " $* " in *:i386*) arch='dpkg --add-architecture i386 && ' ;; esac
  printf '%sapt-get update && apt-get install -y %s' "$arch" "$*"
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
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "$who: no dpkg here, so packages are not checked; it needs: $*"
    return 0
  fi
  local missing
  missing=$(kv_missing "$@" | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  KV_INSTALL_COMMAND=$(kv_install_command "$missing")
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
      echo "$who: missing Debian packages: ${KV_INSTALL_COMMAND##*install -y }"
      echo "Install them as root (or with sudo), then run this again:"
      echo "  $KV_INSTALL_COMMAND"
      exit 1
      ;;
    *) exit 1 ;;
  esac
}

# The packages, in one place for both commands and CI.
KV_CORE_PACKAGES=(cmake g++ make libgtest-dev libpng-dev libxml2-utils librsvg2-bin bubblewrap)
KV_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32:i386)

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    --help | -h)
      echo "usage: bash tools/prerequisites.sh [--windows]"
      echo "Checks the Debian packages of the tests (${KV_CORE_PACKAGES[*]}; with --windows also"
      echo "${KV_WINDOWS_PACKAGES[*]}), installs the missing ones when run as root, and"
      echo "otherwise prints the one command that installs them (exit status 1)."
      exit 0
      ;;
    '') kv_require tools/prerequisites.sh "${KV_CORE_PACKAGES[@]}" ;;
    --windows) kv_require tools/prerequisites.sh "${KV_CORE_PACKAGES[@]}" "${KV_WINDOWS_PACKAGES[@]}" ;;
    *)
      echo "tools/prerequisites.sh: unknown argument '$1' (--help tells more)" >&2
      exit 2
      ;;
  esac
  echo "tools/prerequisites.sh: every package is installed"
fi
