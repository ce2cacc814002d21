#!/usr/bin/env bash
# From a fresh clone: installs what kelbar-scan needs (a compiler, CMake, libpng,
# libjpeg and stb's font; nothing for the tests or the benchmarks), builds it in
# build/ (and libkelbar-new.so where a JDK's jni.h is there), and runs it on the
# samples, printing what it read and writing a picture of each scan into
# build/overlays/.
set -euo pipefail

cd "$(dirname "$0")/.."
bash scripts/install-deps.sh demo
mkdir -p build
cmake -S . -B build -DKELBAR_BUILD_TOOLS=ON -DKELBAR_BUILD_TESTS=OFF > build/configure.log 2>&1 ||
  { cat build/configure.log; exit 1; }
cmake --build build --parallel "${JOBS:-$(nproc)}"
mkdir -p build/overlays
status=0
build/tools/kelbar-scan --overlay-dir build/overlays samples/* || status=$?
echo "overlays written to build/overlays/"
exit "$status"
