#!/usr/bin/env bash
# kelbar-scan as a user meets it: what it prints for the samples, its exit
# status, its errors for missing, empty and unreadable files (which must not
# stop the other files), its JSON and its overlay.
#   cli_test.sh path/to/kelbar-scan path/to/samples
set -uo pipefail

scan=$1
samples=$2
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
check "unreadable file named" grep -q "garbage.png: not a readable image" "$work/err"
check "the good file after them is still read" grep -q "ean8.png: EAN-8 96385074" "$work/out"

# A picture with nothing in it: exit 1 and a reason.
printf 'P5\n64 48\n255\n' > "$work/blank.pgm"
head -c 3072 /dev/zero | tr '\0' '\200' >> "$work/blank.pgm"
"$scan" "$work/blank.pgm" > "$work/out" 2> "$work/err"
check "nothing found gives exit 1" test $? -eq 1
check "nothing found is said" grep -q "blank.pgm: nothing found" "$work/out"

# Formats narrow the search: a UPC-A symbol is not reported when only EAN-8 is wanted.
"$scan" --formats ean8 "$samples/upca.png" > "$work/out"
check "--formats ean8 skips UPC-A" test $? -eq 1

# JSON: one array, an object per file, errors inside it too.
"$scan" --json "$samples/ean13.png" "$work/missing.png" > "$work/out" 2> /dev/null
check "JSON array" sh -c "head -1 '$work/out' | grep -qx '\\[' && tail -1 '$work/out' | grep -qx '\\]'"
check "JSON read" grep -q '"format": "EAN-13", "digits": "5901234123457"' "$work/out"
check "JSON error" grep -q '"error": "No such file or directory"' "$work/out"

# The overlay is a PNG of the frame's size.
"$scan" --overlay "$work/overlay.png" "$samples/qr.png" > /dev/null
check "overlay written" sh -c "head -c 8 '$work/overlay.png' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
check "overlay has the frame's size" sh -c "od -An -tx1 -j16 -N8 '$work/overlay.png' | tr -d ' \\n' | grep -qx '00000280000001e0'"

# Usage errors.
"$scan" --overlay "$work/x.png" "$samples/qr.png" "$samples/ean8.png" > /dev/null 2>&1
check "--overlay with two files is a usage error" test $? -eq 2
"$scan" --no-such-option "$samples/qr.png" > /dev/null 2>&1
check "unknown option is a usage error" test $? -eq 2
"$scan" > /dev/null 2>&1
check "no file is a usage error" test $? -eq 2

echo "$passes passed, $failures failed"
test "$failures" -eq 0
