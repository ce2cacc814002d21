#!/usr/bin/env bash
# kelbar-scan's overlays: a PNG of the frame's size, one per picture in
# --overlay-dir under a name no picture has, and never written over a picture,
# whatever the path names it.
#   overlay_test.sh path/to/kelbar-scan path/to/samples
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/cli/tests/test_helpers.sh
. "$here/test_helpers.sh"

# The overlay is a PNG of the frame's size.
"$scan" --overlay "$work/overlay.png" "$samples/qr.png" > /dev/null
check "overlay written" sh -c "head -c 8 '$work/overlay.png' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
check "overlay has the frame's size" sh -c "od -An -tx1 -j16 -N8 '$work/overlay.png' | tr -d ' \\n' | grep -qx '00000280000001e0'"

# --overlay-dir creates its folders, names each overlay NAME.overlay.png, gives
# a second image of the same name its own overlay, and says why it cannot write.
mkdir -p "$work/a" "$work/b"
cp "$samples/ean8.png" "$work/a/"
cp "$samples/qr.png" "$work/b/ean8.png"
"$scan" --overlay-dir "$work/new/overlays" "$work/a/ean8.png" "$work/b/ean8.png" - < "$ean13" > /dev/null
o=$work/new/overlays
check "overlay folder created, one overlay per image" \
  test -s "$o/ean8.overlay.png" -a -s "$o/ean8-2.overlay.png" -a -s "$o/stdin.overlay.png"
check "the second overlay is the second image's" sh -c "! cmp -s '$o/ean8.overlay.png' '$o/ean8-2.overlay.png'"
: > "$work/plain-file"
"$scan" --overlay-dir "$work/plain-file/sub" "$samples/ean8.png" > /dev/null 2> "$work/err"
check "an overlay folder that cannot be made is exit 2" test $? -eq 2
check "an overlay folder that cannot be made says why" grep -q "plain-file: Not a directory" "$work/err"
if [ -w /dev/full ]; then
  ln -s /dev/full "$work/full.png"
  "$scan" --overlay "$work/full.png" "$samples/ean8.png" > "$work/out" 2> "$work/err"
  check "a failed overlay write is exit 2" test $? -eq 2
  check "a failed overlay write says why" grep -q "cannot write overlay .*full.png: No space left on device" "$work/err"
fi

# No overlay replaces a picture. The pictures of a folder scanned with the
# folder as --overlay-dir stay as they were, and so do the first run's overlays
# when the second run scans them too.
mkdir "$work/d"
cp "$ean13" "$samples/qr.png" "$work/d/"
(cd "$work/d" && "$scan" --overlay-dir . ./*.png > /dev/null)
check "--overlay-dir .: exit 0" test $? -eq 0
check "--overlay-dir .: the pictures are untouched" \
  sh -c "cmp -s '$ean13' '$work/d/ean13.png' && cmp -s '$samples/qr.png' '$work/d/qr.png'"
check "--overlay-dir .: overlays beside them" test -s "$work/d/ean13.overlay.png" -a -s "$work/d/qr.overlay.png"
cp "$work/d/ean13.overlay.png" "$work/first-overlay.png"
(cd "$work/d" && "$scan" --overlay-dir . ./*.png > /dev/null 2>&1)
check "a second run keeps the first run's overlays, which it scans" \
  sh -c "cmp -s '$work/first-overlay.png' '$work/d/ean13.overlay.png' && test -s '$work/d/ean13-2.overlay.png'"
"$scan" "$work/d/qr.png" > "$work/out"
check "a second scan still finds the QR symbol" grep -q "qr.png: QR finder patterns" "$work/out"
# A picture named as an overlay would be, and not there yet, keeps its name free.
cp "$samples/qr.png" "$work/d/late.png"
(cd "$work/d" && "$scan" --overlay-dir . late.png ./late.overlay.png > /dev/null 2>&1)
check "an overlay never takes the name of a picture not there yet" \
  sh -c "test ! -e '$work/d/late.overlay.png' && test -s '$work/d/late-2.overlay.png'"

# --overlay on the picture itself, in every spelling of its path, is refused
# before anything is scanned or written.
mkdir "$work/s" "$work/s/sub"
cp "$ean13" "$work/s/x.png"
ln -s x.png "$work/s/link.png"
ln "$work/s/x.png" "$work/s/hard.png"
ln -s . "$work/s/here"
ln -s not-yet.png "$work/s/dangling.png"
spellings=(  # --overlay|the image
  "x.png|x.png" "./x.png|x.png" "$work/s/x.png|x.png" "sub/../x.png|x.png" "here/x.png|x.png"
  "link.png|x.png" "x.png|link.png" "hard.png|x.png" "x.png|-" "./new.png|new.png"
  "dangling.png|not-yet.png"
)
for sp in "${spellings[@]}"; do
  out=${sp%|*} image=${sp#*|}
  (cd "$work/s" && "$scan" --overlay "$out" "$image" < x.png > "$work/out" 2> "$work/err")
  status=$?
  check "--overlay $out on $image refused (exit $status)" test $status -eq 2
  check "--overlay $out on $image: says why" grep -q "would replace the image $image; nothing scanned" "$work/err"
  check "--overlay $out on $image: nothing scanned" test ! -s "$work/out"
done
check "the picture survives every spelling" cmp -s "$ean13" "$work/s/x.png"
check "no file made for a name not there yet" test ! -e "$work/s/new.png" -a ! -e "$work/s/not-yet.png"
"$scan" --overlay "$work/o.jpg" "$samples/qr.png" > /dev/null 2> "$work/err"
check "--overlay o.jpg is refused" test $? -eq 2 -a ! -e "$work/o.jpg"
check "--overlay o.jpg: says why" grep -q "o.jpg: an overlay is a PNG" "$work/err"

finish
