#!/usr/bin/env bash
# From a fresh clone: installs what is missing, builds everything in build/, and
# runs kelbar-scan on the samples, printing what it read and writing a picture
# of each scan into build/overlays/.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DKELBAR_BUILD_TOOLS=ON
cmake --build build --parallel "${JOBS:-$(nproc)}"
mkdir -p build/overlays
status=0
build/tools/kelbar-scan --overlay-dir build/overlays samples/* || status=$?
echo "overlays written to build/overlays/"
exit "$status"
