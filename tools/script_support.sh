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

# kv_task_names JUDGE_DIR: every task of the catalogue, read by kvcat (the
# checker's own reading rules), one name for entries that differ only in
# letter case (the checker takes the later), as the catalogue spells the
# first; into the array kv_names. Fails when the catalogue cannot be read.
kv_task_names() {
  local judge=$1 kvcat out name upper seen=' '
  [ -f "$judge/verseny.dat" ] || fail "$judge/verseny.dat does not exist"
  kvcat="$(kv_tools_dir kvcat)/kvcat"
  out=$("$kvcat" "$judge" --tasks 2>&1) || fail "${out#kvcat: }"
  kv_names=()
  while IFS= read -r name; do
    upper=$(tr 'a-z' 'A-Z' <<<"$name")
    case $seen in *" $upper "*) continue ;; esac
    seen+="$upper "
    kv_names+=("$name")
  done <<<"$out"
}

# kv_short_name WHAT: the short name an exported task goes by, from kv_name
# (kv_read_entry): its letters in lower case and its digits, nothing else;
# sets kv_short, and fails where nothing is left, saying it is for WHAT's
# name.
kv_short_name() {
  kv_short=$(tr 'A-Z' 'a-z' <<<"$kv_name" | tr -cd 'a-z0-9')
  [ -n "$kv_short" ] || fail "the task name \"$kv_name\" has no letter or digit for the $1's name"
}

# kv_default_type: the contest's first task (the first line of
# tasks/tasks.txt that is neither empty nor a comment).
kv_default_type() {
  local line
  while read -r line; do
    case $line in '' | '#'*) continue ;; esac
    echo "$line"
    return 0
  done < <(tr -d '\r' <"$root/tasks/tasks.txt")
  fail "tasks/tasks.txt lists no task"
}

# kv_task_conf TYPE: the task folder tasks/TYPE's task.conf, each value into
# a variable: kv_task_type, kv_task_catalogue, kv_task_generator,
# kv_task_solver, kv_task_view (NAME_view unless given), kv_task_kinds,
# kv_task_sizes, kv_task_size_min, kv_task_size_max, kv_task_unit (what a
# test's size counts, "points"), kv_task_items,
# kv_task_plan (a path, or empty), kv_task_statement, kv_task_sample,
# kv_task_solver_sources, kv_task_check_sources (the sources of the task's
# check library, which the exported doors are built from), kv_task_examples
# (the example contestants, KIND:PATH from the source tree's root),
# kv_task_dir. The values are read as text, never
# run.
kv_task_conf() {
  local type=$1 key value
  [[ $type =~ ^[a-z0-9_]+$ ]] || fail "the task type must be lower-case letters, digits and _, not '$type'"
  kv_task_dir=$root/tasks/$type
  [ -f "$kv_task_dir/task.conf" ] || fail "there is no task '$type' (no tasks/$type/task.conf)"
  kv_task_type=$type
  kv_task_catalogue='' kv_task_generator='' kv_task_solver='' kv_task_view=${type}_view
  kv_task_kinds='' kv_task_sizes='' kv_task_unit=items kv_task_items=1 kv_task_plan='' kv_task_statement=''
  kv_task_sample='' kv_task_solver_sources='' kv_task_check_sources='' kv_task_examples=''
  while IFS='=' read -r key value; do
    case $key in
      '' | '#'*) continue ;;
      catalogue) kv_task_catalogue=$value ;;
      generator) kv_task_generator=$value ;;
      solver) kv_task_solver=$value ;;
      view) kv_task_view=$value ;;
      kinds) kv_task_kinds=$value ;;
      sizes) kv_task_sizes=$value ;;
      unit) kv_task_unit=$value ;;
      items) kv_task_items=$value ;;
      plan) kv_task_plan=$root/$value ;;
      statement) kv_task_statement=$value ;;
      sample) kv_task_sample=$value ;;
      solver_sources) kv_task_solver_sources=$value ;;
      check_sources) kv_task_check_sources=$value ;;
      examples) kv_task_examples=$value ;;
      *) fail "tasks/$type/task.conf: unknown key '$key'" ;;
    esac
  done < <(tr -d '\r' <"$kv_task_dir/task.conf")
  [[ $kv_task_sizes =~ ^([0-9]+)\.\.([0-9]+)$ ]] ||
    fail "tasks/$type/task.conf: sizes must be MIN..MAX, not '$kv_task_sizes'"
  kv_task_size_min=${BASH_REMATCH[1]}
  kv_task_size_max=${BASH_REMATCH[2]}
  [[ $kv_task_items =~ ^[1-5]$ ]] || fail "tasks/$type/task.conf: items must be 1..5, not '$kv_task_items'"
  local program
  for program in "$kv_task_generator" "$kv_task_solver" "$kv_task_view"; do
    [[ $program =~ ^[A-Za-z0-9_]+$ ]] || fail "tasks/$type/task.conf: '$program' is no program name"
  done
}

# kv_judge_type JUDGE_DIR TASK: the type of the catalogue entry TASK, from
# JUDGE_DIR/TASK.task, which make_contest.sh writes beside the task's
# checker; the contest's first task when there is none (a judge directory
# laid out by hand). Sets kv_judge_type.
kv_judge_type() {
  local file=$1/$2.task
  if [ -f "$file" ]; then
    kv_judge_type=$(head -c 100 "$file" | tr -d '\r' | head -n 1)
    [[ $kv_judge_type =~ ^[a-z0-9_]+$ ]] || fail "$file names no task type"
  else
    kv_judge_type=$(kv_default_type)
  fi
}
