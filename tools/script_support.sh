# What the organiser's scripts (make_contest.sh, export_kattis.sh,
# export_cms.sh) share; sourced by them, never run. Each script sets $root
# (the source tree) and defines fail MESSAGE (exit 1) before it calls these.

# kv_tools_dir TOOL...: the directory of the tools named, $KV_TOOLS_DIR when
# set, else build/plain/tools, where the missing ones are built first. A
# folder configured already keeps its options; a new one is made without
# the tests, which need more packages.
kv_tools_dir() {
  local tools=${KV_TOOLS_DIR:-$root/build/plain/tools}
  local need=() t
  for t in "$@"; do [ -x "$tools/$t" ] || need+=("$t"); done
  if [ ${#need[@]} -gt 0 ]; then
    local build
    build=$(dirname "$tools")
    echo "Building ${need[*]} in $build (a minute or so the first time) ..." >&2
    if [ -f "$build/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$build" >/dev/null
    else
      cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" -j2 --target "${need[@]}" >/dev/null
  fi
  echo "$tools"
}

# kv_read_entry JUDGE_DIR [TASK]: the catalogue entry, every value read by
# kvcat (the checker's own reading rules, range-checked): sets kv_name,
# kv_limit, kv_tests, kv_points and kv_ids (the tests' identifiers, an
# array), and fails unless every test's input and reference output is there.
kv_read_entry() {
  local judge=$1 want=${2:-} kvcat out k id ext
  [ -f "$judge/verseny.dat" ] || fail "$judge/verseny.dat does not exist"
  kvcat="$(kv_tools_dir kvcat)/kvcat"
  kv_value() {
    out=$("$kvcat" "$judge" ${want:+"$want"} "$1" 2>&1) || fail "${out#kvcat: }"
    echo "$out"
  }
  kv_name=$(kv_value --name)
  kv_limit=$(kv_value --limit)
  kv_tests=$(kv_value --tests)
  kv_points=$(kv_value --points)
  mapfile -t kv_ids <<<"$(kv_value --ids)"
  for ((k = 1; k <= kv_tests; k++)); do
    id=${kv_ids[k - 1]}
    for ext in be ki; do
      [ -f "$judge/$kv_name.$ext$id" ] || fail "$judge/$kv_name.$ext$id does not exist"
    done
  done
}

# kv_short_name WHAT: the short name an exported task goes by, from kv_name
# (kv_read_entry): its letters in lower case and its digits, nothing else;
# sets kv_short, and fails where nothing is left, saying it is for WHAT's
# name.
kv_short_name() {
  kv_short=$(tr 'A-Z' 'a-z' <<<"$kv_name" | tr -cd 'a-z0-9')
  [ -n "$kv_short" ] || fail "the task name \"$kv_name\" has no letter or digit for the $1's name"
}
