#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: on the host (unit,
# entry-layer, JVM, shared-object and end-to-end tests), under AddressSanitizer and
# UndefinedBehaviorSanitizer, and cross-compiled for aarch64 and armhf under qemu-user.
# Usage: scripts/test.sh [host|sanitize|aarch64|armhf ...]   (default: all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"

jobs=$(nproc)
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(host sanitize aarch64 armhf)

run_config() {
  local name=$1
  shift
  local dir="$root/build/test-$name"
  echo "=== $name: configure and build"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
  echo "=== $name: tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

mkdir -p "$root/build"
for config in "${configs[@]}"; do
  case "$config" in
    host) run_config host ;;
    sanitize) run_config sanitize -DKELBAR_SANITIZE=ON -DKELBAR_BUILD_TOOLS=OFF ;;
    aarch64) run_config aarch64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DKELBAR_BUILD_TOOLS=OFF ;;
    armhf) run_config armhf -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-linux-gnueabihf.cmake" -DKELBAR_BUILD_TOOLS=OFF ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
done
echo "all test configurations passed: ${configs[*]}"
