#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: on the host (unit,
# entry-layer, golden, allocation, thread, JVM, shared-object, stack and end-to-end
# tests), under AddressSanitizer and UndefinedBehaviorSanitizer, under
# ThreadSanitizer, the fuzz targets for a bounded number of executions each,
# cross-compiled for aarch64 and armhf under qemu-user (and an app's project that links
# the scanner's engine, for aarch64) and for 32-bit x86, the host
# tests once more with every kernel in its scalar form (KELBAR_DISABLE_SIMD), and
# the golden test on armhf built without NEON.
# Usage: [JOBS=n] scripts/test.sh [format|host|sanitize|tsan|fuzz|aarch64|armhf|i386|nosimd|
#                                 scalar ...]   (default: all; JOBS: build and test jobs, nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh" test

jobs=${JOBS:-$(nproc)}
configs=("$@")
[ ${#configs[@]} -gt 0 ] ||
  configs=(format host sanitize tsan fuzz aarch64 armhf i386 nosimd scalar)

# run_config NAME [--only TARGET TEST_REGEX] CMAKE_ARGS...: configure, build (everything,
# or one target), run the tests (all, or those matching the regex).
run_config() {
  local name=$1
  shift
  local target="" tests=""
  if [ "${1:-}" = --only ]; then
    target=$2
    tests=$3
    shift 3
  fi
  local dir="$root/build/test-$name"
  echo "=== $name: configure and build"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
  echo "=== $name: tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${tests:+-R "$tests"})
}

# Where Debian's multilib toolchain for 32-bit x86 is there (x86-64 hosts).
i386_available() {
  command -v i686-linux-gnu-g++ >/dev/null && [ -x /usr/i686-linux-gnu/lib/ld-linux.so.2 ] &&
    [ "$(uname -m)" = x86_64 ]
}

# Every C++ and Java source as .clang-format lays it out.
check_format() {
  echo "=== format: clang-format --dry-run"
  local files
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git -C "$root" ls-files '*.cpp' '*.h' '*.java')
  else
    files=$(cd "$root" && find . -path ./build -prune -o \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.java' \) -print)
  fi
  (cd "$root" && echo "$files" | xargs clang-format --dry-run --Werror)
}

# run_cross NAME TRIPLE: the native tests built with Debian's TRIPLE toolchain.
run_cross() {
  run_config "$1" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" -DKELBAR_BUILD_TOOLS=OFF \
    -DKELBAR_STACK_USAGE=ON
}

# run_consumer NAME TRIPLE: an app's project (examples/consumer/) that adds this tree
# with add_subdirectory and links kelbar_scan, cross-built with TRIPLE's toolchain, its
# test run under qemu-user: the app scans a sample's luminance through the public header.
run_consumer() {
  local dir="$root/build/test-$1-consumer"
  echo "=== $1: consumer project, configure and build"
  rm -rf "$dir"
  mkdir -p "$dir/src"
  cp "$root/examples/consumer/CMakeLists.txt" "$root/examples/scan_frame.cpp" "$dir/src/"
  ln -s "$root" "$dir/src/kelbar"
  convert "$root/samples/ean13.png" -colorspace Gray -depth 8 "$dir/src/ean13.pgm"
  cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir/build" -j "$jobs" --target app
  echo "=== $1: consumer project, tests"
  (cd "$dir/build" && ctest --output-on-failure)
}

mkdir -p "$root/build"
for config in "${configs[@]}"; do
  case "$config" in
    format) check_format ;;
    host) run_config host -DKELBAR_STACK_USAGE=ON ;;
    sanitize) run_config sanitize -DKELBAR_SANITIZE=ON -DKELBAR_BUILD_TOOLS=ON ;;
    tsan)
      run_config tsan --only thread_tests '^thread_tests$' -DKELBAR_THREAD_SANITIZE=ON \
        -DKELBAR_BUILD_TOOLS=OFF
      ;;
    fuzz)
      CC=clang CXX=clang++ run_config fuzz --only fuzzers '^fuzz_' -DKELBAR_FUZZ=ON \
        -DKELBAR_BUILD_TOOLS=ON
      ;;
    aarch64)
      run_cross aarch64 aarch64-linux-gnu
      run_consumer aarch64 aarch64-linux-gnu
      ;;
    armhf) run_cross armhf arm-linux-gnueabihf ;;
    i386)
      if i386_available; then
        run_cross i386 i686-linux-gnu
      else
        echo "=== i386: skipped (no i686-linux-gnu toolchain on an x86-64 host)"
      fi
      ;;
    nosimd) run_config nosimd -DKELBAR_DISABLE_SIMD=ON -DKELBAR_BUILD_TOOLS=OFF ;;
    scalar)
      run_config scalar --only golden_tests '^golden_tests$' -DKELBAR_BUILD_TOOLS=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-linux-gnueabihf.cmake" \
        -DCMAKE_CXX_FLAGS="-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -Wno-psabi"
      ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
done
echo "all test configurations passed: ${configs[*]}"
