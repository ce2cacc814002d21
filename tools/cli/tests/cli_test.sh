#!/usr/bin/env bash
# kelbar-scan as a user meets it: what it prints for the samples (a line per
# symbol, or the digits alone), its exit status, its errors for missing, empty,
# unreadable, damaged and oversized pictures (which must not stop the other
# files), every kind of picture file it reads, standard input, its options and
# usage errors, and its JSON. Then the scripts a newcomer runs, where checking
# them is cheap. Its overlays: overlay_test.sh.
#   cli_test.sh path/to/kelbar-scan path/to/samples
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
# shellcheck source=tools/cli/tests/test_helpers.sh
. "$here/test_helpers.sh"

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
check "a line per sample" test "$(wc -l < "$work/out")" -eq "$(ls "$samples" | wc -l)"

# Two symbols in one picture are two lines, each naming the picture.
convert "$samples/ean13.png" "$samples/ean8.png" +append "$work/two.png"
"$scan" "$work/two.png" > "$work/out"
check "two symbols, two lines" sh -c "test \$(grep -c '^$work/two.png: E' '$work/out') -eq 2"
check "two symbols: EAN-13 and EAN-8" sh -c "grep -q 'EAN-13 5901234123457' '$work/out' && grep -q 'EAN-8 96385074' '$work/out'"

# --raw: the digits alone, a line per 1D symbol; a QR symbol has no data to print.
"$scan" --raw "$samples"/* > "$work/out"
check "--raw exits 0" test $? -eq 0
printf '%s\n' 5901234123457 5901234123457 96385074 96385074 036000291452 06543217 06543217 |
  sort > "$work/expected"
check "--raw prints the digits alone" sh -c "sort '$work/out' | cmp -s - '$work/expected'"
"$scan" --raw "$samples/qr.png" > "$work/out"
check "--raw of a QR symbol: found, nothing printed" test $? -eq 0 -a ! -s "$work/out"

# The last effort option wins entirely: an inverted symbol that --thorough reads
# and --fast does not is read after --fast --thorough, not after --thorough --fast,
# and a single option after a preset still changes it.
convert "$samples/ean13.png" -negate "$work/inverted.png"
efforts=(  # options|exit status
  "--thorough|0" "--fast|1" "--fast --thorough|0" "--thorough --fast|1" "--thorough --no-inverted|1"
)
for e in "${efforts[@]}"; do
  # shellcheck disable=SC2086  # the options are words
  "$scan" ${e%|*} "$work/inverted.png" > /dev/null 2>&1
  status=$?
  check "inverted symbol with ${e%|*}: exit ${e#*|} (got $status)" test $status -eq "${e#*|}"
done

# --version prints the version set in the top-level CMakeLists.txt.
version=$(sed -n 's/^project(kelbar VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
check "--version is the project's ($version)" test "$("$scan" --version)" = "kelbar-scan $version"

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
# Pictures made to cost time or memory: each is read, or refused with exit 2
# and its reason, within 256 MB of address space (left out where a sanitizer
# needs more), and input is read no further than its header allows.
limited() {
  if grep -q __asan_init "$scan"; then "$@"; else (ulimit -v 262144 && "$@"); fi
}
python3 "$here/../../picture/tests/hostile_pictures.py" "$work"
printf 'P5\n4 4\n255\n' > "$work/sparse.pgm"
truncate -s 1G "$work/sparse.pgm"
hostile=(
  "text-chunks.png|1|"
  "tall.png|2|PNG: Not enough image data"
  "empty-scans.jpg|2|JPEG: scan 1 holds no data"
  "end-of-band-runs.jpg|2|JPEG: scans 1 to 33 decode 34603008 blocks, over 32 times the frame's 1048576"
  "end-of-band-runs-32.jpg|1|"
  "sparse.pgm|2|file of 1073741824 bytes is larger than a 4x4 PGM/PPM can be (16777243 bytes at most)"
)
for h in "${hostile[@]}"; do
  IFS='|' read -r name expected reason <<< "$h"
  limited "$scan" -q "$work/$name" > "$work/out" 2> "$work/err"  # errors only
  status=$?
  check "$name ends with exit $expected (got $status)" test $status -eq "$expected"
  if [ -n "$reason" ]; then
    check "$name refused for: $reason" grep -qF "$name: $reason" "$work/err"
  else
    check "$name read with no error" test ! -s "$work/err"
  fi
done
(printf 'P5\n4 4\n255\n'; head -c 1G /dev/zero) | limited "$scan" - > /dev/null 2> "$work/err"
check "a 4x4 PGM and 1 GB more on standard input is refused" \
  grep -qF -- "-: more than 16777243 bytes, larger than a 4x4 PGM/PPM can be" "$work/err"
# What the scanner leaves of a stream is there for the next reader: it took
# one byte past the limit.
(printf 'P5\n4 4\n255\n'; head -c 64M /dev/zero) | { "$scan" - > /dev/null 2>&1; wc -c > "$work/rest"; }
check "a stream is read to one byte past its limit" test "$(cat "$work/rest")" -eq $((67108875 - 16777244))

"$scan" --max-pixels 1000000 "$work/huge.pgm" "$ean13" > "$work/out" 2> "$work/err"
check "--max-pixels: the limit is named" grep -q "over the limit of 1000000 pixels" "$work/err"
check "--max-pixels: a file within it is still read" grep -q "ean13.png: EAN-13" "$work/out"
"$scan" --max-pixels 307199 "$ean13" > /dev/null 2>&1
check "--max-pixels one below the frame refuses it" test $? -eq 2

# A picture with nothing in it: exit 1, nothing on standard output, what was
# tried on standard error, and not even that with -q.
printf 'P5\n64 48\n255\n' > "$work/blank.pgm"
head -c 3072 /dev/zero | tr '\0' '\200' >> "$work/blank.pgm"
for quiet in "" -q --quiet; do
  for form in "" --raw; do
    # shellcheck disable=SC2086  # empty or one word each
    "$scan" $quiet $form "$work/blank.pgm" > "$work/out" 2> "$work/err"
    status=$?
    what="nothing found${quiet:+ with $quiet}${form:+ $form}"
    check "$what: exit 1 (got $status)" test $status -eq 1
    check "$what: nothing on standard output" test ! -s "$work/out"
    if [ -z "$quiet" ]; then
      check "$what: said on standard error" grep -q "blank.pgm: nothing found (line stretches" "$work/err"
    else
      check "$what: nothing on standard error" test ! -s "$work/err"
    fi
  done
done
"$scan" -q "$work/missing.png" > /dev/null 2> "$work/err"
check "-q still names an error" grep -q "missing.png: No such file or directory" "$work/err"

# Formats narrow the search: a UPC-A symbol is not reported when only EAN-8 is wanted.
"$scan" --formats ean8 "$samples/upca.png" > "$work/out" 2> /dev/null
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
# No placeholder: what the scan did not measure is null (the range of a frame
# read at once where no QR symbol is looked for, the noise when no smoothed pass
# is wanted), and a constant frame has no noise.
"$scan" --json --formats ean13 "$samples/ean13.png" "$work/blank.pgm" > "$work/out"
"$scan" --json --denoise-above=0 "$samples/ean13.png" > "$work/out-no-noise"
check "JSON: not measured is null, a constant frame's noise is 0" python3 -c '
import json, sys
read, blank = json.load(open(sys.argv[1]))
unmeasured = json.load(open(sys.argv[2]))[0]
assert read["dynamicRange"] is None and read["noise"] is not None, read
assert blank["noise"] == 0 and blank["dynamicRange"] == 0, blank
assert unmeasured["noise"] is None, unmeasured
def values(v):
    if isinstance(v, dict): return [x for w in v.values() for x in values(w)]
    if isinstance(v, list): return [x for w in v for x in values(w)]
    return [v]
assert -1 not in values([read, blank, unmeasured])' "$work/out" "$work/out-no-noise"
# A file name that is not UTF-8, with a control character: still valid JSON,
# the stray byte as its Latin-1 character.
odd=$work/$'caf\xe9\x01-\xc3\xa9'.png
cp "$samples/ean8.png" "$odd"
"$scan" --json "$odd" > "$work/out"
check "JSON of a name that is not UTF-8" python3 -c '
import json, sys
data = json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
assert data[0]["file"].endswith("caf\u00e9\u0001-\u00e9.png"), data[0]["file"]' "$work/out"

# Every option with a value also takes it after '='.
"$scan" --formats=ean8 "$samples/upca.png" > /dev/null 2>&1
check "--formats=ean8 skips UPC-A" test $? -eq 1
"$scan" --max-pixels=307199 "$ean13" > /dev/null 2>&1
check "--max-pixels=307199 refuses a 640 x 480 frame" test $? -eq 2
"$scan" --overlay="$work/equals.png" --directions=2 --line-spacing=3 --confirm=2 \
  --confirm-spread=8 --stretch-below=64 --denoise-above=4 "$ean13" > "$work/out"
check "every option with '=': read and overlay written" \
  sh -c "grep -q 'EAN-13 5901234123457' '$work/out' && test -s '$work/equals.png'"
"$scan" --overlay-dir="$work/equals-dir" "$ean13" > /dev/null
check "--overlay-dir=DIR" test -s "$work/equals-dir/ean13.overlay.png"

# A usage error is two lines: the argument at fault, and where to look.
usage_errors=(  # arguments|what the first line says
  "--no-such-option x.png|unknown option --no-such-option"
  "--directions=100 x.png|--directions takes 1 to 90, not \"100\""
  "--confirm x.png|--confirm takes 1 to 5, not \"x.png\""
  "--line-spacing|--line-spacing needs a value"
  "--first=yes x.png|--first=yes: --first takes no value"
  "--formats ean14 x.png|--formats: unknown format \"ean14\""
  "--max-pixels -5 x.png|--max-pixels takes 1 to 2147483647, not \"-5\""
  "--overlay o.png a.png b.png|--overlay takes one image"
  "|no image given"
)
for u in "${usage_errors[@]}"; do
  args=${u%%|*}
  # shellcheck disable=SC2086  # the arguments are words
  "$scan" $args > "$work/out" 2> "$work/err"
  status=$?
  check "'$args': exit 2 (got $status)" test $status -eq 2
  check "'$args': two lines" test "$(wc -l < "$work/err")" -eq 2
  check "'$args': names it" grep -qF "kelbar-scan: ${u#*|}" "$work/err"
  check "'$args': points to --help" sh -c "tail -1 '$work/err' | grep -q -- --help"
done
"$scan" --help > "$work/out"
check "--help: exit 0, the exit status table" sh -c "test $? -eq 0 && grep -q '^  1            4 ' '$work/out'"

# The scripts a newcomer runs refuse a mistake at once.
bash "$root/scripts/make-heldout.sh" "$work/heldout" /nonexistent > /dev/null 2> "$work/err"
check "make-heldout.sh without a build: refused" test $? -ne 0
check "make-heldout.sh without a build: nothing rendered" test ! -e "$work/heldout"
check "make-heldout.sh without a build: says where" grep -q "/nonexistent/tools/kelbar-yardstick" "$work/err"
bash "$root/scripts/yardstick.sh" --no-such-argument > /dev/null 2> "$work/err"
check "yardstick.sh refuses an unknown argument" test $? -eq 2
check "yardstick.sh names it" grep -q "unknown argument --no-such-argument" "$work/err"
bash "$root/scripts/install-deps.sh" --list demo > "$work/out"
check "install-deps.sh --list demo" sh -c "test $? -eq 0 && grep -qx cmake '$work/out'"
check "the demo installs no test or benchmark tools" \
  sh -c "! grep -Ei 'linux-gnu|qemu|jdk|clang|opencv|yuv|zbar|benchmark|googletest' '$work/out'"

finish
