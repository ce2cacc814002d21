#!/usr/bin/env bash
# Instructions executed per call of every worker, fast and scalar form, on
# aarch64 and armv7 (armhf), counted under qemu-user by a TCG plugin between two
# marker calls, on the frames and rows of kelbar-bench (640x480, 1280x720 and
# 1920x1080; 640-pixel rows). Counts, unlike times, repeat exactly on a busy
# machine. Prints a markdown table with the aarch64 goals marked met or MISSED.
#
# Usage: [JOBS=n] bash scripts/arm-counts.sh [--abi aarch64|armhf] [--tree DIR] [--raw]
#                                           [--profile] [REGEX]
#   REGEX      count only the names it finds something in (extended regex), e.g.
#              1280x720, 'copyRotated|binarizeEntireImage/qr', decodeRow/randombars
#   --abi      one ABI only (default: both)
#   --tree DIR count the workers of another checkout of the library (its build/
#              gets the builds); the frames and this counter come from this checkout,
#              e.g. from a worktree without this script: bash OTHER/scripts/arm-counts.sh --tree .
#   --raw      "abi<TAB>name<TAB>fast|scalar<TAB>instructions" lines, for diffs
#   --profile  after the table, each call's instructions by the function each
#              executed block starts in (slower: use a filter)
# Names: memcpy/SIZE, copyRotated/SIZE, binarizeEntireImage/{barcode,qr,random}/SIZE,
# findFinderPatterns/{qr,random}/SIZE, finderScannedRuns/{qr,random}/SIZE (only
# measuring the runs of the rows the finder scans), binarizeRow/barcode/SIZE,
# getMatrixRow/SIZE, getMatrixColumn/SIZE, linearFramePath/barcode/SIZE (the
# scanner's upright 1D pass), wholeLinearPath/{random,blank}/SIZE (its 1D pass
# and every retry), decodeRow/{ean13,nosymbol,randombars}.
# A first run builds kelbar-count for each ABI (Release, Debian's cross
# toolchains) and the plugin; later runs rebuild what changed and take seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench

tree=$root
abis=()
raw=0
profile=0
filter=""
while [ $# -gt 0 ]; do
  case "$1" in
    --abi) abis+=("$2"); shift 2 ;;
    --tree) tree=$(cd "$2" && pwd); shift 2 ;;
    --raw) raw=1; shift ;;
    --profile) profile=1; shift ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) filter=$1; shift ;;
  esac
done
[ ${#abis[@]} -gt 0 ] || abis=(aarch64 armhf)

build="$tree/build"
# The build directory of one ABI; another checkout's counter configures its own.
count_dir() {
  if [ "$tree" = "$root" ]; then echo "$build/count-$1"; else echo "$build/count-$1-from-$(basename "$root")"; fi
}
mkdir -p "$build/count-plugin"
plugin="$build/count-plugin/libinstruction-count.so"
plugin_source="$root/bench/qemu/instruction_count_plugin.cpp"
if [ ! -e "$plugin" ] || [ "$plugin_source" -nt "$plugin" ]; then
  g++ -std=c++17 -O2 -Wall -Wextra -shared -fPIC -o "$plugin" "$plugin_source"
fi

args=()
for abi in "${abis[@]}"; do
  case "$abi" in
    aarch64) toolchain=aarch64-linux-gnu; qemu=qemu-aarch64; shown=aarch64 ;;
    armhf) toolchain=arm-linux-gnueabihf; qemu=qemu-arm; shown=armv7 ;;
    *) echo "unknown ABI: $abi (aarch64 or armhf)" >&2; exit 2 ;;
  esac
  dir=$(count_dir "$abi")
  cmake -S "$root/bench/count" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKELBAR_TREE="$tree" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" --target kelbar-count -j "${JOBS:-6}" >"$dir.build.log" 2>&1 ||
    { cat "$dir.build.log"; exit 1; }
  options="out=$dir/counts.txt"
  [ $profile = 0 ] || options="$options,profile=$dir/profile.txt"
  # The toolchain's libraries by path, as the tests run (cmake/$toolchain.cmake says why).
  "$qemu" -L "/usr/$toolchain" -E "LD_LIBRARY_PATH=/usr/$toolchain/lib" -plugin "$plugin,$options" \
    "$dir/kelbar-count" "$filter" >"$dir/calls.txt" &
  args+=(abi="$shown" kind=counts "$dir/counts.txt" kind=calls "$dir/calls.txt")
done
wait_all() {
  local failed=0
  for job in $(jobs -p); do wait "$job" || failed=1; done
  return $failed
}
wait_all || { echo "kelbar-count failed under qemu" >&2; exit 1; }
awk -v raw="$raw" -f "$root/scripts/arm-counts.awk" "${args[@]}"
[ $profile = 1 ] || exit 0
# The last of the three calls of each name and form, its ten largest functions.
for abi in "${abis[@]}"; do
  dir=$(count_dir "$abi")
  awk -v abi="$abi" '
    FNR == NR { if ($1 == "call") { name[n] = $2 " " $3; ++n } next }
    /^call / { k = $2; keep = name[k] != "emptyCall fast" && name[k + 1] != name[k]; rows = 0
               if (keep) printf "\n%s %s\n", abi, name[k]; next }
    keep && rows++ < 10' FS='\t' "$dir/calls.txt" FS=' ' "$dir/profile.txt" | c++filt
done
