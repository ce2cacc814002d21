#!/usr/bin/env bash
# Measures kelbar-scan against ZBar on the full corpus: installs what it needs,
# builds its own Release tree, generates the corpus, runs kelbar-yardstick (every
# effort, ZBar in process, zbarimg on the files) and writes the tables (with the
# date, the machine, the commit, the build type and the command) and the plot into
# the tree; prints the summary for the README.
#   scripts/yardstick.sh [--update-docs] [--build DIR]
#     --update-docs  write docs/yardstick.md and docs/yardstick.png instead
#     --build DIR    the Release tree to build and measure (default build/yardstick)
#   REPEAT=N: runs per frame and reader (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/yardstick
update_docs=0
while [ $# -gt 0 ]; do
  case "$1" in
    --update-docs) update_docs=1 ;;
    --build) build=${2:?--build needs a folder}; shift ;;
    -h | --help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "yardstick.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
repeat=${REPEAT:-3}

"$root/scripts/install-deps.sh" yardstick
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELBAR_BUILD_TOOLS=ON \
  -DKELBAR_BUILD_TESTS=OFF > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target kelbar-corpus kelbar-yardstick \
  > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
command -v zbarimg > /dev/null ||
  { echo "yardstick.sh: zbarimg not found (zbar-tools)" >&2; exit 1; }

if [ "$update_docs" = 1 ]; then
  report=$root/docs/yardstick.md
  plot=$root/docs/yardstick.png
else
  report=$build/yardstick.md
  plot=$build/yardstick.png
fi
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")
git -C "$root" diff --quiet HEAD -- 2>/dev/null || commit="$commit with uncommitted changes"
corpus="$build/corpus-full"
bash "$root/scripts/make-corpus.sh" "$corpus" "$build/tools/kelbar-corpus"
model=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cpus=$(lscpu | sed -n 's/^CPU(s): *//p' | head -1)
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
load=$(cut -d' ' -f1-3 /proc/loadavg)
tables=$(mktemp)
trap 'rm -f "$tables"' EXIT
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
  echo "tools/corpus/first_corpus.cpp) and its labels in tools/corpus/labels.h. A read is a labelled"
  echo "symbol's exact content (for our QR: three finder centres each within one module of the true"
  echo "ones; ZBar's: the decoded text); a misread is any reported symbol that the frame does not hold."
  echo
  echo "![Reads against blur and noise, time against ZBar, reads by class]($(basename "$plot"))"
  echo
  cat "$tables"
} > "$report"
echo "yardstick.sh: wrote $report and $plot; the summary:"
echo
sed -n '/^### Summary/,/^### Reads by class/p' "$tables" | sed '$d'
