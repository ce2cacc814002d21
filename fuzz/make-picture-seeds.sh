#!/usr/bin/env bash
# Writes the committed seeds of the picture fuzz target: small crops of the
# samples as each kind of file the scanner reads (ImageMagick). Run it again
# only to renew them:   fuzz/make-picture-seeds.sh samples fuzz/corpus/picture
set -euo pipefail
samples=${1:?usage: make-picture-seeds.sh SAMPLES OUTDIR}
out=${2:?usage: make-picture-seeds.sh SAMPLES OUTDIR}
mkdir -p "$out"
# The EAN-13 and EAN-8 symbols at half size, and the QR symbol's corner.
ean13=(-crop 384x100+136+190 +repage -resize 50%)
ean8=(-crop 272x100+184+190 +repage -resize 50%)
qr=(-crop 120x120+250+170 +repage -resize 75%)
convert "$samples/ean13.png" "${ean13[@]}" -depth 8 "$out/ean13.pgm"
convert "$samples/ean13.png" "${ean13[@]}" -define png:color-type=0 "$out/ean13.png"
convert "$samples/ean13-photo.jpg" "${ean13[@]}" -quality 60 "$out/ean13.jpg"
convert "$samples/ean8.png" "${ean8[@]}" -interlace JPEG -quality 50 "$out/ean8-progressive.jpg"
convert "$samples/ean8.png" "${ean8[@]}" -interlace PNG -alpha set PNG32:"$out/ean8-interlaced-rgba.png"
convert "$samples/qr.png" -crop 24x24+280+200 +repage -type TrueColor -depth 16 -blur 0x1 "$out/qr-corner-16bit.ppm"
convert "$samples/qr.png" "${qr[@]}" PNG8:"$out/qr-palette.png"
convert "$samples/qr.png" -crop 8x8+285+205 +repage -compress none "$out/plain.pgm"
ls -l "$out"
