#!/usr/bin/env bash
# kelbar-scan as a user meets it: what it prints for the samples, its exit
# status, its errors for missing, empty, unreadable, damaged and oversized
# pictures (which must not stop the other files), every kind of picture file it
# reads, standard input, its JSON and its overlays.
#   cli_test.sh path/to/kelbar-scan path/to/samples
set -uo pipefail

scan=$1
samples=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

# Every sample is read, with the digits that were encoded.
"$scan" "$samples"/* > "$work/out" 2> "$work/err"
check "samples exit 0" test $? -eq 0
check "samples print no error" test ! -s "$work/err"
for expected in "ean13.png: EAN-13 5901234123457" "upca.png: UPC-A 036000291452" \
    "ean8.png: EAN-8 96385074" "upce.png: UPC-E 06543217" "ean13-photo.jpg: EAN-13 5901234123457" \
    "upce-faint.png: UPC-E 06543217" "ean8-sideways.png: EAN-8 96385074" \
    "qr.png: QR finder patterns" "qr-tilted.png: QR finder patterns"; do
  check "reads $expected" grep -q "$expected" "$work/out"
done
check "the sideways sample is read on the columns" grep -q "ean8-sideways.png: .*columns" "$work/out"
check "the faint sample is read on the stretched copy" grep -q "upce-faint.png: .*stretched" "$work/out"

# Bad files are reported one by one and do not stop the others.
: > "$work/empty.png"
printf 'not an image at all' > "$work/garbage.png"
"$scan" "$work/missing.png" "$work/empty.png" "$work/garbage.png" "$samples/ean8.png" > "$work/out" 2> "$work/err"
check "a bad file gives exit 2" test $? -eq 2
check "missing file named" grep -q "missing.png: No such file or directory" "$work/err"
check "empty file named" grep -q "empty.png: empty file" "$work/err"
check "unreadable file named" grep -q "garbage.png: unsupported format" "$work/err"
check "the good file after them is still read" grep -q "ean8.png: EAN-8 96385074" "$work/out"

# Every kind of file the scanner reads gives the sample's digits: ImageMagick
# writes the EAN-13 sample as each (16-bit ones blurred, so that their two bytes
# differ and a wrong byte order shows).
ean13=$samples/ean13.png
variants=(  # file|ImageMagick's output prefix|options
  "grey16.png||-depth 16 -blur 0x1 -define png:bit-depth=16 -define png:color-type=0"
  "rgb.png|PNG24:|"
  "rgb16.png|PNG48:|-depth 16 -blur 0x1"
  "palette.png|PNG8:|"
  "interlaced.png|PNG24:|-interlace PNG"
  "alpha.png|PNG32:|-negate -alpha copy -channel RGB -evaluate set 0 +channel"
  "grey.jpg||-quality 90"
  "colour.jpg||-type TrueColor -sampling-factor 2x2 -quality 90"
  "progressive.jpg||-interlace JPEG -quality 90"
  "cmyk.jpg||-colorspace CMYK -quality 90"
  "grey.pgm||-depth 8"
  "grey16.pgm||-depth 16 -blur 0x1"
  "plain.pgm||-compress none"
  "rgb16.ppm||-type TrueColor -depth 16 -blur 0x1"
  "plain.ppm||-type TrueColor -compress none"
)
for v in "${variants[@]}"; do
  IFS='|' read -r name prefix options <<< "$v"
  # shellcheck disable=SC2086  # the options are words
  convert "$ean13" $options "$prefix$work/$name"
  "$scan" "$work/$name" > "$work/out" 2> "$work/err"
  check "$name is read" grep -q "$name: EAN-13 5901234123457" "$work/out"
done
"$scan" - < "$work/rgb16.png" > "$work/out"
check "- reads standard input" grep -q "^-: EAN-13 5901234123457" "$work/out"

# Damaged, oversized and foreign pictures: each is refused with its reason and
# exit 2, never scanned, never a sanitizer report.
printf 'P6\n10000 1000\n65535\n' > "$work/header-only.ppm"
printf 'P5\n16 16\n255\n' > "$work/truncated.pgm"
head -c 100 /dev/zero >> "$work/truncated.pgm"
printf 'P2\n4 4\n255\n0 1 2 3 4 5 6 7 8 9 10' > "$work/truncated-plain.pgm"
printf 'P5\n0 5\n255\n' > "$work/zero-width.pgm"
printf 'P5\n5 0\n255\n' > "$work/zero-height.pgm"
printf 'P5\n4294967297 1\n255\n' > "$work/wide.pgm"
printf 'P5\n46340 46340\n255\n' > "$work/huge.pgm"
python3 "$here/../../picture/tests/bad_pictures.py" "$samples/ean13-photo.jpg" "$ean13" "$work"
for format in gif bmp tga; do convert -size 8x8 xc:white "$work/white.$format"; done
refusals=(
  "header-only.ppm|PGM/PPM data truncated: 0 bytes of pixel data, 60000000 expected"
  "truncated.pgm|PGM/PPM data truncated: 100 bytes of pixel data, 256 expected"
  "truncated-plain.pgm|PGM/PPM data truncated: 22 bytes cannot hold 16 samples"
  "zero-width.pgm|frame of 0x5 pixels has zero width"
  "zero-height.pgm|frame of 5x0 pixels has zero height"
  "wide.pgm|width 4294967297 is beyond 2147483647"
  "huge.pgm|frame of 46340x46340 pixels is over the limit of 67108864 pixels"
  "huge.jpg|frame of 46336x46336 pixels is over the limit"
  "huge.png|frame of 30000x30000 pixels is over the limit"
  "huffman-over-256.jpg|JPEG: Bogus Huffman table definition"
  "undefined-huffman.jpg|JPEG: Huffman table 0x03 was not defined"
  "undefined-quantization.jpg|JPEG: Quantization table 0x00 was not defined"
  "truncated.jpg|JPEG: Premature end of JPEG file"
  "truncated.png|PNG: file truncated"
  "white.gif|unsupported format: GIF"
  "white.bmp|unsupported format: BMP"
  "white.tga|unsupported format: not PNG, JPEG or PGM/PPM (starts with"
)
for r in "${refusals[@]}"; do
  name=${r%%|*}
  "$scan" "$work/$name" > "$work/out" 2> "$work/err"
  status=$?
  check "$name refused with exit 2 (got $status)" test $status -eq 2
  check "$name refused for: ${r#*|}" grep -qF "$name: ${r#*|}" "$work/err"
  check "$name: no sanitizer report" sh -c "! grep -q 'Sanitizer\|runtime error' '$work/err'"
done
"$scan" --max-pixels 1000000 "$work/huge.pgm" "$ean13" > "$work/out" 2> "$work/err"
check "--max-pixels: the limit is named" grep -q "over the limit of 1000000 pixels" "$work/err"
check "--max-pixels: a file within it is still read" grep -q "ean13.png: EAN-13" "$work/out"
"$scan" --max-pixels 307199 "$ean13" > /dev/null 2>&1
check "--max-pixels one below the frame refuses it" test $? -eq 2

# A picture with nothing in it: exit 1 and a reason.
printf 'P5\n64 48\n255\n' > "$work/blank.pgm"
head -c 3072 /dev/zero | tr '\0' '\200' >> "$work/blank.pgm"
"$scan" "$work/blank.pgm" > "$work/out" 2> "$work/err"
check "nothing found gives exit 1" test $? -eq 1
check "nothing found is said" grep -q "blank.pgm: nothing found" "$work/out"

# Formats narrow the search: a UPC-A symbol is not reported when only EAN-8 is wanted.
"$scan" --formats ean8 "$samples/upca.png" > "$work/out"
check "--formats ean8 skips UPC-A" test $? -eq 1
for list in ",ean8" "ean8," "upca,,ean8"; do
  "$scan" --formats "$list" "$samples/ean8.png" > "$work/out"
  check "--formats '$list' reads EAN-8" grep -q "EAN-8 96385074" "$work/out"
done
"$scan" --formats "ean8,ean14" "$samples/ean8.png" > /dev/null 2> "$work/err"
check "--formats names its bad entry" grep -q 'unknown format "ean14"' "$work/err"
"$scan" --formats "," "$samples/ean8.png" > /dev/null 2> "$work/err"
check "--formats with no format is a usage error" grep -q "lists no format" "$work/err"

# JSON: one array, an object per file, errors inside it too.
"$scan" --json "$samples/ean13.png" "$work/missing.png" > "$work/out" 2> /dev/null
check "JSON array" sh -c "head -1 '$work/out' | grep -qx '\\[' && tail -1 '$work/out' | grep -qx '\\]'"
check "JSON read" grep -q '"format": "EAN-13", "digits": "5901234123457"' "$work/out"
check "JSON error" grep -q '"error": "No such file or directory"' "$work/out"
# A file name that is not UTF-8, with a control character: still valid JSON,
# the stray byte as its Latin-1 character.
odd=$work/$'caf\xe9\x01-\xc3\xa9'.png
cp "$samples/ean8.png" "$odd"
"$scan" --json "$odd" > "$work/out"
check "JSON of a name that is not UTF-8" python3 -c '
import json, sys
data = json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
assert data[0]["file"].endswith("caf\u00e9\u0001-\u00e9.png"), data[0]["file"]' "$work/out"

# The overlay is a PNG of the frame's size.
"$scan" --overlay "$work/overlay.png" "$samples/qr.png" > /dev/null
check "overlay written" sh -c "head -c 8 '$work/overlay.png' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
check "overlay has the frame's size" sh -c "od -An -tx1 -j16 -N8 '$work/overlay.png' | tr -d ' \\n' | grep -qx '00000280000001e0'"

# --overlay-dir creates its folders, gives a second image of the same name its
# own overlay, and says why it cannot write.
mkdir -p "$work/a" "$work/b"
cp "$samples/ean8.png" "$work/a/"
cp "$samples/qr.png" "$work/b/ean8.png"
"$scan" --overlay-dir "$work/new/overlays" "$work/a/ean8.png" "$work/b/ean8.png" - < "$ean13" > /dev/null
check "overlay folder created, one overlay per image" \
  test -s "$work/new/overlays/ean8.png" -a -s "$work/new/overlays/ean8-2.png" -a -s "$work/new/overlays/stdin.png"
check "the second overlay is the second image's" \
  sh -c "! cmp -s '$work/new/overlays/ean8.png' '$work/new/overlays/ean8-2.png'"
: > "$work/plain-file"
"$scan" --overlay-dir "$work/plain-file/sub" "$samples/ean8.png" > /dev/null 2> "$work/err"
check "an overlay folder that cannot be made is exit 2" test $? -eq 2
check "an overlay folder that cannot be made says why" grep -q "plain-file: Not a directory" "$work/err"
if [ -w /dev/full ]; then
  "$scan" --overlay /dev/full "$samples/ean8.png" > "$work/out" 2> "$work/err"
  check "a failed overlay write is exit 2" test $? -eq 2
  check "a failed overlay write says why" grep -q "cannot write overlay /dev/full: No space left on device" "$work/err"
fi

# Usage errors.
"$scan" --overlay "$work/x.png" "$samples/qr.png" "$samples/ean8.png" > /dev/null 2>&1
check "--overlay with two files is a usage error" test $? -eq 2
"$scan" --no-such-option "$samples/qr.png" > /dev/null 2>&1
check "unknown option is a usage error" test $? -eq 2
"$scan" > /dev/null 2>&1
check "no file is a usage error" test $? -eq 2

echo "$passes passed, $failures failed"
test "$failures" -eq 0
