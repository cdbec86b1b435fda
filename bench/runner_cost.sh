#!/usr/bin/env bash
# The cost of one sandboxed run of kvrun against bare bubblewrap with the
# same limits, on a static program that does nothing (bench/empty_program.cpp):
#
#   kvrun   one test of kvrun's run: the run's cgroup made and removed
#           (where this user can make one), the test input copied, bwrap with
#           the system-call filter, kvrun-start, the program, and the output,
#           time file and record written. Taken as (T(20 tests) - T(1 test))
#           / 19 of one kvrun each, so that kvrun's own start (the catalogue,
#           the program's copy, the sandbox's probe) is left out;
#   bare    one run of bwrap with the same namespaces and file systems, the
#           program's limits set by prlimit (CPU, address space, processes,
#           open files, file size, no core) as kvrun's starter sets them,
#           started by bench/sandbox_runs.cpp as the same user as kvrun's
#           sandboxes (nobody, when run by root): 19 runs, their sum / 19.
#
# Each round runs both, in an order that turns from round to round; a round
# gives one ratio kvrun / bare, and the median and quartiles of the ratios
# over the rounds are printed, with the median times, and the largest CPU
# time kvrun recorded for the program (its lines, to the millisecond): the
# sandbox's start-up must not be the program's.
#
#   bash bench/runner_cost.sh [ROUNDS]        (default 15 rounds, after one warm-up)
#
# Environment:
#   KV_BENCH_BUILD    the build with kvrun (default build/plain, built here)
#   KV_BENCH_MODE     fallback: run by root, kvrun runs as the user nobody,
#                     who can make no cgroup (the fallback's cost)
#
# Target: kvrun at most 1.3 x bare bubblewrap, paired, in either mode: run
# by root, kvrun makes cgroups (the cgroup of its runs, and the probe at its
# start); an ordinary user's, or KV_BENCH_MODE=fallback, runs the fallback.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
build=${KV_BENCH_BUILD:-$here/build/plain}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target kvrun kvrun_start >/dev/null
kvrun=$build/tools/kvrun

work=$(mktemp -d "${TMPDIR:-/tmp}/kvcost.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/judge" "$work/run" "$work/bin"
g++ -O2 -o "$work/bin/sandbox_runs" "$here/bench/sandbox_runs.cpp"
g++ -O2 -static -o "$work/run/T.exe" "$here/bench/empty_program.cpp"
points=$(printf ' 1%.0s' $(seq 20))
printf '1\r\nT\r\n1\r\n20\r\n1\r\n%s\r\n' "${points# }" >"$work/judge/verseny.dat"
for id in 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k; do
  printf '3 5 1 1 2\r\n0 0\r\n10 0\r\n5 5\r\n' >"$work/judge/T.be$id"
done

# bare bubblewrap, with kvrun's mounts and the starter's limits.
bare=(bwrap --unshare-all --die-with-parent --new-session --clearenv
  --setenv PATH /usr/local/bin:/usr/bin:/bin --ro-bind /usr /usr)
for top in /bin /sbin /lib /lib32 /lib64 /libx32; do
  if [ -L "$top" ]; then bare+=(--symlink "$(readlink "$top")" "$top")
  elif [ -d "$top" ]; then bare+=(--ro-bind "$top" "$top"); fi
done
bare+=(--proc /proc --dev /dev --size 67108864 --tmpfs /tmp --size 67108864 --tmpfs /box
  --ro-bind "$work/run/T.exe" /box/T.exe --chdir /box --
  /usr/bin/prlimit --cpu=2:3 --as=268435456 --nproc=65 --nofile=128 --fsize=67108865 --core=0
  -- /box/T.exe)

# As root, KV_BENCH_MODE=fallback runs kvrun as the user nobody, who can
# make no cgroup: the fallback's cost.
as=()
if [ "${KV_BENCH_MODE:-}" = fallback ] && [ "$(id -u)" = 0 ]; then
  cp "$kvrun" "$build/tools/kvrun-start" "$work/bin/"
  kvrun=$work/bin/kvrun
  chown 65534:65534 "$work/run"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR=/tmp)
fi

# Run by root, kvrun's sandboxes run as the user nobody: bare bubblewrap's
# too, made as kvrun's are.
bare_user=-1
if [ "$(id -u)" = 0 ]; then bare_user=65534; fi

now() { date +%s.%N; }
kvrun_tests() { # N: the wall seconds of one kvrun of N tests
  local start end
  start=$(now)
  (cd "$work/run" && "${as[@]}" "$kvrun" T "$work/judge" 1 "$1" >"$work/kvrun.out" 2>/dev/null)
  end=$(now)
  echo "$end - $start" | bc -l
}
bare_runs() { # the wall seconds of 19 bare runs
  "$work/bin/sandbox_runs" 19 "$work/judge/T.be1" "$work/run/bare.out" "$bare_user" -- \
    "$(command -v bwrap)" \
    "${bare[@]:1}" | awk '{ s += $1 } END { printf "%.6f\n", s }'
}

kvrun_tests 20 >/dev/null
bare_runs >/dev/null
first=$(cd "$work/run" && "${as[@]}" "$kvrun" T "$work/judge" 1 1 2>/dev/null | sed -n 1p)
ratios=() kv=() br=() cpu=0
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    b=$(bare_runs); t20=$(kvrun_tests 20); t1=$(kvrun_tests 1)
  else
    t1=$(kvrun_tests 1); t20=$(kvrun_tests 20); b=$(bare_runs)
  fi
  k=$(echo "($t20 - $t1) / 19" | bc -l)
  bb=$(echo "$b / 19" | bc -l)
  kv+=("$k") br+=("$bb") ratios+=("$(echo "$k / $bb" | bc -l)")
  # The seconds of each test's line ("test  1    0.001 s ..."), of the last
  # kvrun of 20 tests or of 1.
  c=$(awk '$1 == "test" { if ($3 > m) m = $3 } END { printf "%.3f", m + 0 }' "$work/kvrun.out")
  cpu=$(echo "if ($c > $cpu) $c else $cpu" | bc -l)
done

quartiles() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  printf "%.3f (quartiles %.3f .. %.3f)", v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)] }'; }
median_ms() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f ms", 1000 * v[int((NR + 1) / 2)] }'; }
echo "kvrun: $first"
echo "rounds: $rounds on $(nproc) processors"
echo "one run: kvrun $(median_ms "${kv[@]}"), bare bubblewrap $(median_ms "${br[@]}") (medians)"
echo "kvrun / bare: $(quartiles "${ratios[@]}")   target: at most 1.3"
printf 'the largest CPU time kvrun recorded for the empty program: %.0f ms   target: under 2 ms\n' \
  "$(echo "$cpu * 1000" | bc -l)"
