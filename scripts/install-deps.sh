#!/usr/bin/env bash
# Installs the Debian packages that a job needs, when any of them is missing.
# Safe to run again; does nothing when all are there.
#   scripts/install-deps.sh [--list] [GROUP...]     (default: test)
# --list prints the groups' packages instead, one a line.
# The groups, each with everything it needs:
#   demo       kelbar-scan: a compiler, CMake, libpng, libjpeg, stb's font
#   test       demo plus a JDK (jni.h, and the JVM the exports are tested in), GoogleTest,
#              JUnit, the cross compilers and qemu-user, clang with its sanitizers and
#              libFuzzer, clang-format, zint, qrencode, ImageMagick and ZBar (the corpus
#              and its check, the picture tests)
#   yardstick  demo plus zint, qrencode, ImageMagick, ZBar and zbarimg, OpenCV's QR detector
#   bench      yardstick plus Google Benchmark, libyuv, OpenCV, the cross compilers and qemu-user
set -euo pipefail

declare -A groups
groups[demo]="cmake g++ make binutils libpng-dev libjpeg62-turbo-dev libstb-dev"
groups[corpus]="zint qrencode imagemagick libzbar-dev zbar-tools"
groups[cross]="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu qemu-user"
groups[test]="${groups[demo]} ${groups[corpus]} ${groups[cross]} openjdk-17-jdk-headless
  googletest junit5 clang-format clang libclang-rt-14-dev libfuzzer-14-dev"
groups[yardstick]="${groups[demo]} ${groups[corpus]} libopencv-objdetect-dev"
groups[bench]="${groups[yardstick]} ${groups[cross]} libbenchmark-dev libyuv-dev
  libopencv-core-dev libopencv-imgproc-dev"

list_only=0
if [ "${1:-}" = --list ]; then
  list_only=1
  shift
fi
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(test)
packages=()
for group in "${wanted[@]}"; do
  [ -n "${groups[$group]:-}" ] || {
    echo "install-deps.sh: unknown group $group (demo, test, yardstick, bench)" >&2
    exit 2
  }
  # shellcheck disable=SC2206  # the lists are words, split on purpose
  packages+=(${groups[$group]})
done

if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi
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
