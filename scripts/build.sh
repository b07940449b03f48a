#!/usr/bin/env bash
# build.sh DIR [cmake options...] [--target NAME...]: configures the tree into DIR and builds it
# whole, or only the targets named. A tree is configured once, and again whenever options are
# given (so ./test's options reach a tree ./run made first).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
shift
options=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$dir/build.ninja" ] || [ ${#options[@]} -ne 0 ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
fi
cmake --build "$dir" -j "$jobs" "${targets[@]}"
