#!/usr/bin/env bash
# Measures kelbar-scan against ZBar on the full corpus: generates it, runs
# kelbar-yardstick (every effort, ZBar in process, zbarimg on the files), and
# writes the tables to docs/yardstick.md (with the date, the machine, the commit
# and the command) and the plot to docs/yardstick.png; prints the summary for
# the README.
#   scripts/yardstick.sh [BUILD_DIR]      (REPEAT=N: runs per frame and reader, default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repeat=${REPEAT:-3}
corpus="$build/corpus-full"
for tool in "$build/tools/kelbar-corpus" "$build/tools/kelbar-yardstick"; do
  [ -x "$tool" ] ||
    { echo "yardstick.sh: $tool not built (libzbar-dev is needed for the yardstick)" >&2; exit 1; }
done
command -v zbarimg > /dev/null ||
  { echo "yardstick.sh: zbarimg not found (zbar-tools)" >&2; exit 1; }

commit=$(git -C "$root" rev-parse --short HEAD)
git -C "$root" diff --quiet HEAD -- || commit="$commit with uncommitted changes"
bash "$root/scripts/make-corpus.sh" "$corpus" "$build/tools/kelbar-corpus"
model=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cpus=$(lscpu | sed -n 's/^CPU(s): *//p' | head -1)
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
load=$(cut -d' ' -f1-3 /proc/loadavg)
tables=$(mktemp)
trap 'rm -f "$tables"' EXIT
"$build/tools/kelbar-yardstick" "$corpus" --repeat "$repeat" --zbarimg \
  --plot "$root/docs/yardstick.png" > "$tables" 2> /dev/null  # ZBar's own warnings

{
  echo "# Yardstick: kelbar-scan against ZBar"
  echo
  echo "Measured on $(date -u +%Y-%m-%d) on $model ($cpus CPUs as lscpu counts them, shared with other"
  echo "work; load average $load at the start), the library and scanner at commit $commit,"
  echo "${type:-default} build. Made with:"
  echo
  echo '```sh'
  echo "bash scripts/yardstick.sh          # REPEAT=$repeat"
  echo "# which runs"
  echo "bash scripts/make-corpus.sh build/corpus-full build/tools/kelbar-corpus"
  echo "build/tools/kelbar-yardstick build/corpus-full --repeat $repeat --zbarimg --plot docs/yardstick.png"
  echo '```'
  echo
  echo "The corpus's classes are described in tools/corpus/corpus_plan.cpp (the first corpus's in"
  echo "tools/corpus/first_corpus.cpp) and its labels in tools/corpus/labels.h. A read is a labelled"
  echo "symbol's exact content (for our QR: three finder centres each within one module of the true"
  echo "ones; ZBar's: the decoded text); a misread is any reported symbol that the frame does not hold."
  echo
  echo "![Reads against blur and noise, time against ZBar, reads by class](yardstick.png)"
  echo
  cat "$tables"
} > "$root/docs/yardstick.md"
echo "yardstick.sh: wrote docs/yardstick.md and docs/yardstick.png; the summary:"
echo
sed -n '/^### Summary/,/^### Reads by class/p' "$tables" | sed '$d'
