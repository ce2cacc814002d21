#!/usr/bin/env bash
# Unpacks ZBar's Debian packages for one architecture (arm64 or armhf), with the
# C library and every library they load, into a sysroot of their own, for the
# counted ZBar driver (bench/count/zbar) to build against and run in. apt-get
# downloads them with a package state of its own (lists, cache and an empty
# status beside the sysroot), and dpkg -x unpacks them: the machine's dpkg, its
# architectures and its multiarch folders stay as they are, so the cross-built
# tests never see a second libc. Packages come from the machine's apt sources.
#   bash scripts/arm-zbar-sysroot.sh arm64|armhf DIR
# Prints the version of ZBar unpacked. Does nothing but that when DIR is complete.
set -euo pipefail
arch=${1:?usage: arm-zbar-sysroot.sh arm64|armhf DIR}
dir=$(realpath -m "${2:?usage: arm-zbar-sysroot.sh arm64|armhf DIR}")
case "$arch" in
  arm64 | armhf) ;;
  *) echo "arm-zbar-sysroot.sh: arm64 or armhf, not $arch" >&2; exit 2 ;;
esac
state="$dir.apt"
if [ ! -e "$dir/.complete" ]; then
  rm -rf "$dir" "$state"
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$dir"
  : >"$state/status"
  apt=(apt-get -q -o "Dir::State=$state" -o "Dir::State::Lists=$state/lists"
    -o "Dir::State::status=$state/status" -o "Dir::Cache=$state/cache"
    -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch"
    -o "APT::Sandbox::User=$(id -un)")
  "${apt[@]}" update >"$state/update.log" 2>&1 || { cat "$state/update.log"; exit 1; }
  # The libraries with everything they depend on; the headers and link names alone.
  "${apt[@]}" install --download-only -y --no-install-recommends \
    libzbar0 libc6 libc6-dev libstdc++6 >"$state/install.log" 2>&1 ||
    { cat "$state/install.log"; exit 1; }
  (cd "$state/cache/archives" && "${apt[@]}" download libzbar-dev >"$state/download.log" 2>&1) ||
    { cat "$state/download.log"; exit 1; }
  for deb in "$state"/cache/archives/*.deb; do dpkg-deb -x "$deb" "$dir"; done
  touch "$dir/.complete"
fi
dpkg-deb -f "$(ls "$state"/cache/archives/libzbar0_*.deb)" Version
