#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them from their committed seeds, each for
# SECONDS, one after another; with SECONDS 0, all of them at once until
# interrupted. Inputs found along the way collect in build/fuzz/work/TARGET/corpus
# and are reused by the next run; a failing input is kept there as crash-*.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 60 seconds, all eleven;
#        targets: reverse get_row get_column find binarize_row binarize_image copy
#                 record_pattern pattern_variance decode_row, and picture: the
#                 scanner's picture loading plus its scan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reverse get_row get_column find binarize_row binarize_image
  copy record_pattern pattern_variance decode_row picture)

dir="$root/build/fuzz"
mkdir -p "$root/build"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBAR_FUZZ=ON \
  -DKELBAR_BUILD_TOOLS=ON >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target fuzzers

run() {
  local options=()
  # Picture files are larger than export calls: the seeds go up to 10 KB.
  [ "$1" = picture ] && options=(-max_len=16384)
  "$root/fuzz/run-fuzzer.sh" "$dir/fuzz/fuzz_$1" "$root/fuzz/corpus/$1" "$dir/fuzz/work/$1" \
    "${options[@]}" "${@:2}"
}
if [ "$seconds" -eq 0 ]; then
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' INT TERM
  for t in "${targets[@]}"; do
    run "$t" & pids+=($!)
  done
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  exit "$status"
fi
status=0
for t in "${targets[@]}"; do
  run "$t" -max_total_time="$seconds" || status=1
done
exit "$status"
