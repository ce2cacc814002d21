#!/usr/bin/env bash
# Generates the labelled frame corpus into OUTDIR: symbol masters made by zint
# (EAN-13, UPC-A, EAN-8, UPC-E, and EAN-13 and EAN-8 with one digit changed whose
# check digit fails) and qrencode (QR versions 1 to 10 and a few more texts), composed
# into frames from 640x480 to 3840x2160 by kelbar-corpus, which writes
# OUTDIR/labels.tsv next to the frames (its columns: tools/corpus/labels.h).
#   scripts/make-corpus.sh [--test] OUTDIR [path/to/kelbar-corpus]
# --test makes the subset that ctest scans (every class, fewer frames).
set -euo pipefail

test_flag=()
if [ "${1:-}" = --test ]; then
  test_flag=(--test)
  shift
fi
out=${1:?usage: make-corpus.sh [--test] OUTDIR [kelbar-corpus]}
generator=${2:-build/tools/kelbar-corpus}
for tool in zint qrencode "$generator"; do
  command -v "$tool" > /dev/null || {
    echo "make-corpus.sh: $tool not found (scripts/install-deps.sh installs zint and qrencode)" >&2
    exit 1
  }
done

mkdir -p "$out"
masters="$out/masters.txt"
: > "$masters"

dump() { zint -b "$1" -d "$2" --dump | tr -d ' \n'; }

# One line per 1D master: pool, format, the data zint was given, the modules in hex.
# The first three of each format are the core that the first classes use; the
# core comes first in the file.
ean13=(590123412345 400638133393 871125300120 978020137962 761234567890 301234567891 850006000012 246813579024)
upca=(03600029145 01234567890 72527273070 04963406001 07447079330 12345678901 61414100004 09876543210)
ean8=(9638507 5512345 4012345 7351353 1234567 0421234 8801234 6543210)
upce=(0123456 0654321 1234565 0425261 1987654 0333456 1240000 0555551)
one_d() {
  local pool=$1 format=$2 type=$3 data=$4
  printf '1d %s %s %s %s\n' "$pool" "$format" "$data" "$(dump "$type" "$data")" >> "$masters"
}
for pool in core extra; do
  range=$([ $pool = core ] && echo "0 1 2" || echo "3 4 5 6 7")
  for k in $range; do one_d $pool ean13 EANX "${ean13[$k]}"; done
  for k in $range; do one_d $pool upca UPCA "${upca[$k]}"; done
  for k in $range; do one_d $pool ean8 EANX "${ean8[$k]}"; done
  for k in $range; do one_d $pool upce UPCE "${upce[$k]}"; done
done

# Decoys: the bars of a symbol with the seven modules of one digit taken from the
# symbol whose digit there is one higher, so that the check digit no longer fits.
# Line: decoy NAME HEX_A HEX_B FIRST_MODULE.
decoy() {
  local type=$1 data=$2 position=$3 first=$4
  local digit=${data:position:1}
  local other=${data:0:position}$(((digit + 1) % 10))${data:position+1}
  printf 'decoy %s-%s-%d %s %s %d\n' "$type" "$data" "$position" "$(dump EANX "$data")" \
    "$(dump EANX "$other")" "$first" >> "$masters"
}
for k in "${!ean13[@]}"; do
  # Data digit p (1 to 11; digit 0 sets the parities) lies 7 modules wide after the
  # start guard, and after the middle guard for the right half.
  p=$((k * 5 % 11 + 1))
  decoy ean13 "${ean13[$k]}" $p $((p <= 6 ? 3 + 7 * (p - 1) : 50 + 7 * (p - 7)))
done
for k in "${!ean8[@]}"; do
  p=$((k % 7))
  decoy ean8 "${ean8[$k]}" $p $((p <= 3 ? 3 + 7 * p : 36 + 7 * (p - 4)))
done

# One line per QR master: pool, its text, then one string of 0 and 1 per module row.
qr() {
  local pool=$1 version=$2 level=$3 text=$4
  local rows
  rows=$(qrencode -t ASCII -m 0 -v "$version" -l "$level" "$text" | sed 's/##/1/g; s/  /0/g' | tr '\n' ' ')
  printf 'qr %s %s %s\n' "$pool" "$text" "$rows" >> "$masters"
}
for version in 1 2 3 4 5 6 7 8 9 10; do qr core "$version" M "KELBAR-CORPUS-V$version"; done
qr extra 1 L 0123456789
qr extra 2 H https://example.com/k
qr extra 3 Q "kelbar:item/4711?batch=22"
qr extra 4 L 31415926535897932384626433832795028841971693993751
qr extra 5 H "WIFI:S:corpus;T:WPA;P:secret;;"
qr extra 6 Q https://example.org/products/0815/details
qr extra 7 L KELBAR-EXTRA-SEVEN-0007
qr extra 2 M "Hello,corpus!"

"$generator" "${test_flag[@]}" "$masters" "$out"
