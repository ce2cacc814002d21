#!/usr/bin/env bash
# Regenerates the sample pictures in samples/: clean EAN-13, UPC-A, EAN-8, UPC-E
# and QR symbols from zint and qrencode, and degraded copies made with ImageMagick
# (a photo-like EAN-13, a faint UPC-E, a sideways EAN-8, a tilted, unevenly lit QR).
set -euo pipefail

cd "$(dirname "$0")/.."
out=samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in zint qrencode convert; do
  command -v "$tool" > /dev/null ||
    { echo "make-samples.sh: $tool not found (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"

# Grey, on a white label with a grey table around it, 640x480 at most.
on_table() {
  convert "$1" -colorspace Gray -bordercolor white -border 24 -background 'gray(45%)' \
    -gravity center -extent 640x480 "${@:2}"
}

zint -b EANX -d 590123412345 --scale 2 -o "$work/ean13.png"
zint -b UPCA -d 03600029145 --scale 2 -o "$work/upca.png"
zint -b EANX -d 9638507 --scale 2 -o "$work/ean8.png"
zint -b UPCE -d 0654321 --scale 2 -o "$work/upce.png"
qrencode -s 5 -m 4 -l M -o "$work/qr.png" 'KELBAR SAMPLE'

for name in ean13 upca ean8 upce qr; do on_table "$work/$name.png" "$out/$name.png"; done

# A hand-held photo: turned a few degrees, out of focus, sensor noise, strong JPEG.
on_table "$work/ean13.png" -background 'gray(45%)' -rotate 6 -gravity center -extent 640x480 \
  -blur 0x1.2 -seed 7 -attenuate 0.35 +noise Gaussian -quality 35 "$out/ean13-photo.jpg"
# Faint print in dim light: ink and paper about 20 grey levels apart.
on_table "$work/upce.png" +level 42%,50% "$out/upce-faint.png"
# Held sideways.
on_table "$work/ean8.png" -rotate 90 "$out/ean8-sideways.png"
# Tilted away from the camera and lit from one side.
on_table "$work/qr.png" -virtual-pixel background -background 'gray(45%)' \
  -distort Perspective '0,0 40,30  639,0 600,0  0,479 40,450  639,479 600,479' \
  \( -size 480x640 gradient:white-'gray(45%)' -rotate 90 \) -compose Multiply -composite "$out/qr-tilted.png"

ls -l "$out"
