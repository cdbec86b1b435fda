#!/usr/bin/env bash
# Lays out the judge directory of the example contest in OUTDIR: the
# catalogue verseny.dat, and for each test of examples/contest/plan.txt its
# input HAROM.be<id> (from the generator) and reference output HAROM.ki<id>
# (from the reference solver).
#
#   tools/make_contest.sh OUTDIR [PLAN]
#
# The tools are taken from $KV_TOOLS_DIR when set, else from
# build-demo/tools, which is configured and built when they are missing.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/make_contest.sh OUTDIR [PLAN]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
plan=${2:-$root/examples/contest/plan.txt}
tools=${KV_TOOLS_DIR:-$root/build-demo/tools}
task=HAROM
ids=123456789abcdefghijk

if [ ! -x "$tools/gen_triangle" ] || [ ! -x "$tools/solve_triangle" ]; then
  build=$(dirname "$tools")
  echo "Building the generator and the reference solver in $build ..." >&2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target gen_triangle solve_triangle >/dev/null
fi

mkdir -p "$out"
cp "$root/examples/contest/verseny.dat" "$out/verseny.dat"
k=0
while read -r seed points kind rest; do
  case $seed in '' | '#'*) continue ;; esac
  if [ $k -ge 20 ]; then
    echo "make_contest: $plan holds more than 20 tests" >&2
    exit 1
  fi
  id=${ids:$k:1}
  k=$((k + 1))
  "$tools/gen_triangle" "$seed" "$points" "$kind" "$out/$task.be$id"
  "$tools/solve_triangle" "$out/$task.be$id" "$out/$task.ki$id"
done <"$plan"
echo "$k tests of $task in $out" >&2
