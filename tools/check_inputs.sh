#!/usr/bin/env bash
# Checks every test input of a judge directory before the contest, each by
# the input validator of its task installed in the judge directory:
#
#   tools/check_inputs.sh JUDGE_DIR
#
# For every entry of the catalogue (read by kvcat, the checker's own reading
# rules), JUDGE_DIR/TASK.input, installed beside the task's checker
# TASK.exe, runs in its strict mode on each test input TASK.be<id>. What a
# sound test is, and the form a test input must have, are the validator's
# own (TASK.input --help); this script only walks the catalogue and reports.
#
# The tools (kvcat) are taken from $KV_TOOLS_DIR when set, else from
# build/plain/tools, which is configured and built when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=script_support.sh
source "$root/tools/script_support.sh"
me=tools/check_inputs.sh
synopsis="$me JUDGE_DIR"

help() {
  cat <<EOF
usage: $synopsis
Checks every test input of the judge directory before the contest: for each
task of its catalogue verseny.dat, the task's input validator JUDGE_DIR/TASK.input
(installed beside its checker TASK.exe, as make_contest.sh --validator installs
it) runs in its strict mode on every test input TASK.be<id>, which must be a
sound test written exactly in the form the validator takes.
Standard output: a line for every test input refused or not checked (the file
and why), then one line with the counts.
The tools come from \$KV_TOOLS_DIR, else from build/plain/tools, where the
missing ones are built first (cmake g++ make are needed then).
Exit status: 0 every test input is sound; 1 some is not, or could not be
checked (a task without its validator, a test input missing), or the
catalogue cannot be read; 2 wrong arguments.
EOF
  exit 0
}
wrong() {
  echo "check_inputs: $*" >&2
  echo "usage: $synopsis" >&2
  exit 2
}
fail() {
  echo "check_inputs: $*" >&2
  exit 1
}

[ $# -eq 1 ] && case $1 in -h | --help) help ;; esac
case ${1:-} in -?*) wrong "unknown option '$1'" ;; esac
[ $# -eq 1 ] || wrong "takes the judge directory alone, not $# arguments"
judge=$1
[ -d "$judge" ] || wrong "there is no directory '$judge'"
[ -f "$judge/verseny.dat" ] || fail "$judge/verseny.dat does not exist"

kvcat="$(kv_tools_dir kvcat)/kvcat"
out=$("$kvcat" "$judge" --tasks 2>&1) || fail "${out#kvcat: }"
mapfile -t tasks <<<"$out"

checked=0 refused=0 unchecked=0
for task in "${tasks[@]}"; do
  out=$("$kvcat" "$judge" "$task" --ids 2>&1) || {
    echo "$task: ${out#kvcat: }"
    unchecked=$((unchecked + 1))
    continue
  }
  mapfile -t ids <<<"$out"
  validator=$judge/$task.input
  if [ ! -f "$validator" ] || [ ! -x "$validator" ]; then
    echo "$task: no input validator $validator beside $task.exe: ${#ids[@]} test inputs not checked"
    unchecked=$((unchecked + ${#ids[@]}))
    continue
  fi
  for id in "${ids[@]}"; do
    input=$judge/$task.be$id
    if [ ! -f "$input" ]; then
      echo "$task.be$id: does not exist"
      unchecked=$((unchecked + 1))
      continue
    fi
    status=0
    why=$("$validator" --strict --input "$input" 2>&1 </dev/null) || status=$?
    why=$(head -n 1 <<<"$why" | tr -d '\r')
    case $status in
      42) checked=$((checked + 1)) ;;
      43)
        echo "$task.be$id: $why"
        checked=$((checked + 1))
        refused=$((refused + 1))
        ;;
      *)
        echo "$task.be$id: the validator ended with status $status${why:+: $why}"
        unchecked=$((unchecked + 1))
        ;;
    esac
  done
done

noun=tasks
[ ${#tasks[@]} -ne 1 ] || noun=task
summary="${#tasks[@]} $noun: $checked test inputs checked, $refused refused"
[ "$unchecked" -eq 0 ] || summary+=", $unchecked not checked"
echo "$summary"
[ "$refused" -eq 0 ] && [ "$unchecked" -eq 0 ]
