#!/usr/bin/env bash
# Measures kelbar-scan against ZBar on the full corpus: installs what it needs,
# builds its own Release tree, generates the corpus, runs kelbar-yardstick (every
# effort, ZBar in process, zbarimg on the files) and writes the tables (with the
# date, the machine, the commit, the build type and the command) and the plot into
# the tree; then the same for a folder of real photos (zbarimg, ZBar and OpenCV's
# QR detector beside it) when there is one; prints the summaries for the README.
#   scripts/yardstick.sh [--update-docs] [--build DIR] [--photos DIR]
#     --update-docs  write docs/yardstick.md, docs/yardstick.png and docs/real-photos.md instead
#     --build DIR    the Release tree to build and measure (default build/yardstick)
#     --photos DIR   the photos, laid out as tools/yardstick/photo_set.h says (default:
#                    ../shared/real-photos beside this checkout, when it is there; none: skip)
#   REPEAT=N: runs per frame and reader (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/yardstick
update_docs=0
photos=""
while [ $# -gt 0 ]; do
  case "$1" in
    --update-docs) update_docs=1 ;;
    --build) build=${2:?--build needs a folder}; shift ;;
    --photos) photos=${2:?--photos needs a folder}; shift ;;
    -h | --help) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "yardstick.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
repeat=${REPEAT:-3}
if [ -z "$photos" ]; then
  photos="$root/../shared/real-photos"
  [ -d "$photos/frames" ] || {
    echo "yardstick.sh: no real photos beside this checkout: the corpus alone (--photos DIR)" >&2
    photos=none
  }
fi
[ "$photos" = none ] || [ -d "$photos/frames" ] ||
  { echo "yardstick.sh: no photos in $photos/frames: give --photos DIR, or --photos none" >&2; exit 2; }

"$root/scripts/install-deps.sh" yardstick
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELBAR_BUILD_TOOLS=ON \
  -DKELBAR_BUILD_TESTS=OFF > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target kelbar-corpus kelbar-yardstick \
  > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
command -v zbarimg > /dev/null ||
  { echo "yardstick.sh: zbarimg not found (zbar-tools)" >&2; exit 1; }

docs=$build
[ "$update_docs" = 1 ] && docs=$root/docs
report=$docs/yardstick.md
plot=$docs/yardstick.png
photo_report=$docs/real-photos.md
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")
git -C "$root" diff --quiet HEAD -- 2>/dev/null || commit="$commit with uncommitted changes"
corpus="$build/corpus-full"
bash "$root/scripts/make-corpus.sh" "$corpus" "$build/tools/kelbar-corpus"
model=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cpus=$(lscpu | sed -n 's/^CPU(s): *//p' | head -1)
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
load=$(cut -d' ' -f1-3 /proc/loadavg)
tables=$(mktemp)
photo_tables=$(mktemp)
trap 'rm -f "$tables" "$photo_tables"' EXIT
"$build/tools/kelbar-yardstick" "$corpus" --repeat "$repeat" --zbarimg \
  --plot "$plot" > "$tables" 2> /dev/null  # ZBar's own warnings

{
  echo "# Yardstick: kelbar-scan against ZBar"
  echo
  echo "Measured on $(date -u +%Y-%m-%d) on $model ($cpus CPUs as lscpu counts them, shared with other"
  echo "work; load average $load at the start), the library and scanner at commit $commit,"
  echo "${type:-unknown} build. Made with:"
  echo
  echo '```sh'
  echo "REPEAT=$repeat bash scripts/yardstick.sh --update-docs"
  echo "# which builds build/yardstick (Release) and runs"
  echo "bash scripts/make-corpus.sh build/yardstick/corpus-full build/yardstick/tools/kelbar-corpus"
  echo "build/yardstick/tools/kelbar-yardstick build/yardstick/corpus-full --repeat $repeat --zbarimg \\"
  echo "  --plot docs/yardstick.png"
  echo '```'
  echo
  echo "The corpus's classes are described in tools/corpus/corpus_plan.cpp (the first corpus's in"
  echo "tools/corpus/first_corpus.cpp, the kinds phone cameras give in tools/corpus/camera_classes.cpp)"
  echo "and its labels in tools/corpus/labels.h. A read is a labelled symbol's exact content (for our"
  echo "QR: three finder centres each within one module of the true ones; ZBar's: the decoded text); a"
  echo "misread is any reported symbol that the frame does not hold."
  echo
  echo "![Reads against blur and noise, time against ZBar, reads by class]($(basename "$plot"))"
  echo
  cat "$tables"
} > "$report"
echo "yardstick.sh: wrote $report and $plot; the summary:"
echo
sed -n '/^### Summary/,/^### Reads by class/p' "$tables" | sed '$d'
[ "$photos" = none ] && exit 0

photos=$(cd "$photos" && pwd)
"$build/tools/kelbar-yardstick" --photos "$photos" --repeat "$repeat" > "$photo_tables" 2> /dev/null
{
  echo "# Yardstick: kelbar-scan on real photos"
  echo
  echo "Measured on $(date -u +%Y-%m-%d) on $model ($cpus CPUs as lscpu counts them, shared with other"
  echo "work; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start), the library and scanner at"
  echo "commit $commit, ${type:-unknown} build, on the $(ls "$photos/frames" | wc -l) photos of"
  echo "\`$(basename "$(dirname "$photos")")/$(basename "$photos")\` (its README says where they come from). Made with:"
  echo
  echo '```sh'
  echo "REPEAT=$repeat bash scripts/yardstick.sh --update-docs --photos PHOTOS"
  echo "# which builds build/yardstick (Release) and, after the corpus, runs"
  echo "build/yardstick/tools/kelbar-yardstick --photos PHOTOS --repeat $repeat"
  echo '```'
  echo
  echo "How reads are scored: tools/yardstick/photo_scoring.h (the rule of the photos' README)."
  echo "zbarimg runs once per photo with only the decoders of the photo's list (\`-Sdisable"
  echo "-Sean13.enable -Supca.enable -Sean8.enable -Supce.enable\` for EAN/UPC, \`-Sdisable"
  echo "-Sqrcode.enable\` for QR); OpenCV's \`QRCodeDetector::detectMulti\` gives corners, scored as"
  echo "triples of the top-left, top-right and bottom-left corner."
  echo
  cat "$photo_tables"
} > "$photo_report"
echo
echo "yardstick.sh: wrote $photo_report; the reads:"
echo
sed -n '/^### Reads/,/^### Time/p' "$photo_tables" | sed '1,4d;$d'
