#!/usr/bin/env bash
# The whole scan of a frame on aarch64 and armv7, ours against ZBar's: the frame
# scanner at default effort (kelbar-count --frames) and zbar_scan_image with
# EAN-13, UPC-A, EAN-8, UPC-E and QR on (bench/count/zbar, built against ZBar's
# own Debian packages for the ABI), each counted by the TCG plugin between its
# markers under qemu-user, in a process of its own per frame and reader, on the
# same grey frames: the bench frames, a few corpus frames of each kind, and every
# photo of the real-photo folder. Prints the markdown table (also in
# build/arm-scan/table.md) and writes a row per photo to build/arm-scan/photos.md.
#
# Usage: [JOBS=n] bash scripts/arm-scan-counts.sh [--abi aarch64|armhf] [--photos DIR|none]
#                                 [--tree DIR] [--profile] [--update-docs] [REGEX]
#   REGEX      only the frames whose names it finds something in, e.g. 'bench|off-'
#   --abi      one ABI only (default: both)
#   --photos   the real-photo folder (default: ../shared/real-photos beside this checkout,
#              when it is there)
#   --tree DIR count the scanner of another checkout (its build/ gets the build); the
#              frames, ZBar and this counter come from this checkout
#   --profile  after the table, our scan's instructions by the function each block
#              starts in, on aarch64, for each frame over 0.05 of ZBar's count
#   --update-docs  also put the table into docs/benchmarks.md (between its two
#              "arm-scan-counts" comment lines) and the photo rows into
#              docs/arm-scan-photos.md
# Installs what it needs; ZBar's packages are unpacked under build/, no multiarch.
# From a fresh clone it takes about a minute here (JOBS=6), the counting itself (1636
# qemu processes) 40 s; later runs reuse ZBar's counts of unchanged frames.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" bench
command="bash scripts/arm-scan-counts.sh $*"

tree=$root
abis=()
photos=""
profile=0
update_docs=0
filter=""
while [ $# -gt 0 ]; do
  case "$1" in
    --abi) abis+=("$2"); shift 2 ;;
    --photos) photos=$2; shift 2 ;;
    --tree) tree=$(cd "$2" && pwd); shift 2 ;;
    --profile) profile=1; shift ;;
    --update-docs) update_docs=1; shift ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) filter=$1; shift ;;
  esac
done
[ ${#abis[@]} -gt 0 ] || abis=(aarch64 armhf)
jobs=${JOBS:-6}
out="$root/build/arm-scan"
mkdir -p "$out/frames"
log() { "$@" >"$out/step.log" 2>&1 || { cat "$out/step.log"; exit 1; }; }

# On the host: the frame writer and the corpus it picks frames from.
host="$root/build/bench"
log cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DKELBAR_BUILD_BENCH=ON \
  -DKELBAR_BUILD_TESTS=OFF -DKELBAR_BUILD_TOOLS=ON
log cmake --build "$host" --target kelbar-count-frames kelbar-corpus -j "$jobs"
corpus="$out/corpus"
[ "$corpus/labels.tsv" -nt "$host/tools/kelbar-corpus" ] ||
  log bash "$root/scripts/make-corpus.sh" --test "$corpus" "$host/tools/kelbar-corpus"
if [ -z "$photos" ]; then
  photos="$root/../shared/real-photos"
  [ -d "$photos/frames" ] || {
    echo "no real photos beside this checkout: counted without them (--photos DIR)" >&2
    photos=none
  }
fi
[ "$photos" = none ] || [ -d "$photos/frames" ] ||
  { echo "no photos in $photos/frames: give --photos DIR, or --photos none" >&2; exit 2; }

# frames.tsv: NAME, GROUP, LABEL, PICTURE (none for the bench frames, drawn in the writer).
{
  for content in random blank barcode qr; do
    for size in 1280x720 1920x1080; do
      case $content in
        random | blank) group=none label=- ;;
        barcode) group=1d label=EAN-13:5901234123457 ;;
        qr) group=qr label=QR ;;  # finder patterns and random modules: no data to decode
      esac
      printf 'bench-%s-%s\t%s\t%s\t-\n' "$content" "$size" "$group" "$label"
    done
  done
  awk -f "$root/scripts/arm-scan-frames.awk" -v corpus="$corpus" "$corpus/labels.tsv"
  [ "$photos" = none ] ||
    awk -f "$root/scripts/arm-scan-frames.awk" -v photos="$photos" \
      "$photos/qr-labels.tsv" "$photos/labels.tsv"
} | awk -F'\t' -v filter="$filter" 'filter == "" || $1 ~ filter' >"$out/frames.tsv"
awk -F'\t' '$4 != "-" {print $1 "\t" $4}' "$out/frames.tsv" |
  "$host/bench/kelbar-count-frames" "$out/frames" |
  awk -v filter="$filter" '{split($0, f, "="); if (filter == "" || f[1] ~ filter) print}' \
    >"$out/frames.args"

plugin="$root/build/count-plugin/libinstruction-count.so"
mkdir -p "$(dirname "$plugin")"
[ "$plugin" -nt "$root/bench/qemu/instruction_count_plugin.cpp" ] ||
  g++ -std=c++17 -O2 -Wall -Wextra -shared -fPIC -o "$plugin" \
    "$root/bench/qemu/instruction_count_plugin.cpp"

count_dir() {
  if [ "$tree" = "$root" ]; then echo "$tree/build/count-$1"; else
    echo "$tree/build/count-$1-from-$(basename "$root")"; fi
}
jobs_file="$out/jobs.txt"
: >"$jobs_file"
for abi in "${abis[@]}"; do
  case "$abi" in
    aarch64) toolchain=aarch64-linux-gnu arch=arm64 ;;
    armhf) toolchain=arm-linux-gnueabihf arch=armhf ;;
    *) echo "unknown ABI: $abi (aarch64 or armhf)" >&2; exit 2 ;;
  esac
  ours=$(count_dir "$abi")
  log cmake -S "$root/bench/count" -B "$ours" -DCMAKE_BUILD_TYPE=Release -DKELBAR_TREE="$tree" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake"
  log cmake --build "$ours" --target kelbar-count -j "$jobs"
  sysroot="$root/build/zbar-$arch"
  bash "$root/scripts/arm-zbar-sysroot.sh" "$arch" "$sysroot" >"$out/zbar-version-$abi"
  zbar="$root/build/count-zbar-$abi"
  log cmake -S "$root/bench/count/zbar" -B "$zbar" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" -DCMAKE_SYSROOT="$sysroot"
  log cmake --build "$zbar"
  mkdir -p "$out/$abi/ours" "$out/$abi/zbar"
  rm -f "$out/$abi/ours/"*
  qemu=$([ "$abi" = aarch64 ] && echo qemu-aarch64 || echo qemu-arm)
  # One line per counted process: the directory its files go to, then the command.
  # Ours runs on the cross toolchain's libraries, ZBar's in its own sysroot; both
  # bind every symbol at start, so no count pays for a lazy binding.
  while IFS= read -r frame; do
    name=${frame%%=*} file=${frame#*=}
    echo "$out/$abi/ours $name $qemu -L /usr/$toolchain -E LD_LIBRARY_PATH=/usr/$toolchain/lib" \
      "-E LD_BIND_NOW=1 -plugin PLUGIN $ours/kelbar-count --frames $frame" >>"$jobs_file"
    # ZBar's count of a frame stays until the frame or the driver changes.
    [ "$out/$abi/zbar/$name.reads" -nt "$file" ] && [ "$out/$abi/zbar/$name.reads" -nt \
      "$zbar/kelbar-count-zbar" ] && [ -s "$out/$abi/zbar/$name.reads" ] && continue
    echo "$out/$abi/zbar $name $qemu -L $sysroot" \
      "-E LD_LIBRARY_PATH=/lib/$toolchain:/usr/lib/$toolchain -E LD_BIND_NOW=1 -plugin PLUGIN" \
      "$zbar/kelbar-count-zbar $frame" >>"$jobs_file"
  done <"$out/frames.args"
done

# run_one DIR NAME COMMAND...: the command with the plugin's counts file for NAME in DIR.
run_one() {
  local dir=$1 name=$2
  shift 2
  local args=("${@/#PLUGIN/$PLUGIN,out=$dir/$name.count${PROFILE:+,profile=$dir/$name.profile}}")
  "${args[@]}" >"$dir/$name.reads.tmp" && mv "$dir/$name.reads.tmp" "$dir/$name.reads" ||
    { echo "failed: ${args[*]}" >&2; return 1; }
}
export -f run_one
export PLUGIN=$plugin
started=$(date +%s)
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ <"$jobs_file" ||
  { echo "a counted scan failed" >&2; exit 1; }
seconds=$(($(date +%s) - started))

# What the table was made from, and where.
commit_of() {
  local commit
  commit=$(git -C "$1" rev-parse --short HEAD 2>/dev/null || echo "?")
  [ -z "$(git -C "$1" status --porcelain --untracked-files=no 2>/dev/null)" ] ||
    commit="$commit (with uncommitted changes)"
  echo "$commit"
}
{
  counter=$([ "$tree" = "$root" ] || echo ", counted with this checkout at $(commit_of "$root")")
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(commit_of "$tree")$counter  "
  echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "$(lscpu | sed -n 's/^CPU(s): *//p' | head -1) CPUs; $(qemu-aarch64 --version | head -1)  "
  echo "command: $command  "
  echo "photos: $([ "$photos" = none ] && echo none || (cd "$photos" && pwd))"
  echo
} | tee "$out/table.md"
table_args=()
for abi in "${abis[@]}"; do
  table_args+=(--abi "$abi" "$out/$abi" "$(cat "$out/zbar-version-$abi")")
done
python3 "$root/scripts/arm-scan-table.py" --frames "$out/frames.tsv" "${table_args[@]}" \
  --photos-table "$out/photos.md" | tee -a "$out/table.md"
echo
echo "Counted in $seconds s ($(wc -l <"$jobs_file") processes, JOBS=$jobs)."

if [ $update_docs = 1 ]; then
  docs="$root/docs/benchmarks.md"
  first='<!-- arm-scan-counts: table -->' last='<!-- arm-scan-counts: end -->'
  grep -qxF "$first" "$docs" && grep -qxF "$last" "$docs" ||
    { echo "no arm-scan-counts comment lines in $docs" >&2; exit 1; }
  awk -v table="$out/table.md" -v first="$first" -v last="$last" '
    $0 == last { skip = 0 }
    !skip { print }
    $0 == first { print ""; while ((getline line < table) > 0) print line; skip = 1 }
  ' "$docs" >"$docs.tmp" && mv "$docs.tmp" "$docs"
  {
    echo "# The whole scan on ARM: every real photo"
    echo
    echo "Our frame scanner against ZBar's zbar_scan_image, instructions per frame under"
    echo "qemu-user; how they are counted:"
    echo "[benchmarks.md](benchmarks.md#the-whole-scan-on-aarch64-and-armv7-against-zbar)."
    echo
    head -4 "$out/table.md"
    echo
    cat "$out/photos.md"
  } >"$root/docs/arm-scan-photos.md"
  echo "Wrote the table into docs/benchmarks.md and the photos into docs/arm-scan-photos.md."
fi

[ $profile = 1 ] && [[ " ${abis[*]} " == *" aarch64 "* ]] || exit 0
# Our scan again on the frames over 0.05, with the plugin's profile.
python3 "$root/scripts/arm-scan-table.py" --frames "$out/frames.tsv" \
  --abi aarch64 "$out/aarch64" - --over 0.05 >"$out/over.txt"
rm -rf "$out/profile"
mkdir -p "$out/profile"
grep -F -f <(sed 's/.*/&=/' "$out/over.txt") "$out/frames.args" | while IFS= read -r frame; do
  echo "$out/profile ${frame%%=*} qemu-aarch64 -L /usr/aarch64-linux-gnu" \
    "-E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib -E LD_BIND_NOW=1 -plugin PLUGIN" \
    "$(count_dir aarch64)/kelbar-count --frames $frame"
done | PROFILE=1 xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _
python3 "$root/scripts/arm-scan-profile.py" "$out/profile"
