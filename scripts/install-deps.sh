#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the tools and the benchmarks need,
# when any of them is missing. Safe to run again; does nothing when all are there.
set -euo pipefail

packages=(
  # build and unit tests
  cmake g++ make binutils googletest libbenchmark-dev clang-format
  # the real JVM the exports are tested in
  openjdk-17-jdk-headless junit5
  # other ABIs, run under qemu-user
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu qemu-user
  # sanitizers and fuzzing
  clang libclang-rt-14-dev libfuzzer-14-dev
  # the scanner, its samples and its yardstick
  libpng-dev libjpeg62-turbo-dev zint qrencode imagemagick libzbar-dev zbar-tools
  # the overlays' and the yardstick plot's font (stb_easy_font)
  libstb-dev
  # benchmark peers
  libyuv-dev libopencv-core-dev libopencv-imgproc-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
