#!/usr/bin/env bash
# Generates the labelled frame corpus into OUTDIR: symbol masters made by zint
# (EAN-13, UPC-A, EAN-8, UPC-E) and qrencode (QR versions 1 to 10), composed into
# 640x480 and 1280x720 frames with their degradations by kelbar-corpus, which
# writes OUTDIR/labels.tsv next to the frames.
#   scripts/make-corpus.sh OUTDIR [path/to/kelbar-corpus]
set -euo pipefail

out=${1:?usage: make-corpus.sh OUTDIR [kelbar-corpus]}
generator=${2:-build/tools/kelbar-corpus}
for tool in zint qrencode "$generator"; do
  command -v "$tool" > /dev/null || { echo "make-corpus.sh: $tool not found (scripts/install-deps.sh installs zint and qrencode)" >&2; exit 1; }
done

mkdir -p "$out"
masters="$out/masters.txt"
: > "$masters"

# One line per 1D master: format, the data zint was given, the modules in hex.
one_d() {
  local format=$1 type=$2 data=$3
  printf '1d %s %s %s\n' "$format" "$data" "$(zint -b "$type" -d "$data" --dump | tr -d ' \n')" >> "$masters"
}
for data in 590123412345 400638133393 871125300120; do one_d ean13 EANX "$data"; done
for data in 03600029145 01234567890 72527273070; do one_d upca UPCA "$data"; done
for data in 9638507 5512345 4012345; do one_d ean8 EANX "$data"; done
for data in 0123456 0654321 1234565; do one_d upce UPCE "$data"; done

# One line per QR master: its text, then one string of 0 and 1 per module row.
for version in 1 2 3 4 5 6 7 8 9 10; do
  text="KELBAR-CORPUS-V$version"
  rows=$(qrencode -t ASCII -m 0 -v "$version" -l M "$text" | sed 's/##/1/g; s/  /0/g' | tr '\n' ' ')
  printf 'qr %s %s\n' "$text" "$rows" >> "$masters"
done

"$generator" "$masters" "$out"
