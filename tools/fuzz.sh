#!/usr/bin/env bash
# fuzz.sh [--seconds N] [--parallel P] [--replay] [TARGET...]: builds the fuzz tree (clang, in
# build-fuzz/), makes the seed inputs, and runs each fuzz target (all when none is named) for N
# seconds (default 600), P at a time (default 2, at most 4). Every target reads its seeds and the
# regression cases of tests/fuzz/corpus/<target>/, keeps what it finds new in
# build-fuzz/fuzz-corpus/<target>/, and writes crashes to build-fuzz/fuzz-findings/. With --replay
# each target first runs every seed and regression case once, for CI. Exits 1 when a target fails.
set -euo pipefail
shopt -s nullglob
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-fuzz"
seconds=600
parallel=2
replay=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --replay) replay=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ "$parallel" -gt 4 ] && parallel=4
[ "$parallel" -lt 1 ] && parallel=1

jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 4 ] && jobs=4
# -O1 with line tables only keeps the tree quick to build; assertions stay on, since a fuzzer
# that reaches one has found something.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DJOV_FUZZ=ON -DJOV_WERROR=ON >/dev/null
cmake --build "$dir" -j "$jobs"

if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    targets+=("$name")
  done
fi

# The system libraries' own leaks are the suites' list; our code is never on it.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

seeds="$dir/fuzz-seeds"
rm -rf "$seeds"
python3 "$root/tools/make-fuzz-seeds.py" "$seeds"
mkdir -p "$dir/fuzz-corpus" "$dir/fuzz-findings" "$dir/fuzz-logs"

# Pictures, HTTP answers and request lines longer than the container's reads need room; the text
# targets stay short.
max_len() {
  case "$1" in
    bitmap|jpeg|rgb_rows|download|request_reader) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local name="$1"
  local program="$dir/bin/fuzz_$name" log="$dir/fuzz-logs/$name.log"
  local corpora=("$dir/fuzz-corpus/$name" "$seeds/$name")
  mkdir -p "$dir/fuzz-corpus/$name"
  [ -d "$root/tests/fuzz/corpus/$name" ] && corpora+=("$root/tests/fuzz/corpus/$name")
  local common=(-rss_limit_mb=2048 -timeout=25 -max_len="$(max_len "$name")"
                -artifact_prefix="$dir/fuzz-findings/$name-" -print_final_stats=1)
  : >"$log"
  if [ "$replay" -eq 1 ]; then
    local files=()
    for corpus in "${corpora[@]:1}"; do files+=("$corpus"/*); done
    if ! "$program" "${common[@]}" -runs=1 "${files[@]}" >>"$log" 2>&1; then
      echo "$name: a seed or regression case fails (see $log)"
      return 1
    fi
  fi
  if ! "$program" "${common[@]}" -max_total_time="$seconds" "${corpora[@]}" >>"$log" 2>&1; then
    echo "$name: finding (see $log and $dir/fuzz-findings/)"
    return 1
  fi
  local summary
  summary="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  echo "$name: ${summary}"
}

status=0
running=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    running=$((running - 1))
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
