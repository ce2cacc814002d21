# The frames of scripts/arm-scan-counts.sh, as lines NAME<TAB>GROUP<TAB>LABEL<TAB>PICTURE.
# With -v corpus=DIR, from the corpus's labels.tsv: of each class and kind below,
# the first frame of the largest size up to 1920x1080. With -v photos=DIR, from
# the real photos' qr-labels.tsv and labels.tsv (in that order): every photo.
# LABEL: what the frame holds, as the counted readers print it ("EAN-13:590...",
# "QR" per symbol), "-" for nothing.
BEGIN {
  FS = "\t"
  split("empty-noise empty-blobs empty-text empty-fine-print empty-stripes empty-table" \
        " empty-bars empty-decoy", none, " ")
  split("clean rotated perspective gradient low-contrast jpeg blur-strong noise turned-12-30" \
        " turned-30-60 small-1d-1080p multi-1d inverted combined", linear, " ")
  split("clean rotated low-contrast qr-turned qr-2px-1080p multi-1d-qr blur-strong" \
        " inverted", qr, " ")
  for (i in none) wanted[none[i], "none"] = 1
  for (i in linear) wanted[linear[i], "1d"] = 1
  for (i in qr) wanted[qr[i], "qr"] = 1
  name["ean13"] = "EAN-13"; name["upca"] = "UPC-A"; name["ean8"] = "EAN-8"; name["upce"] = "UPC-E"
}

FNR == 1 { ++files; next }

function token(format, digits) {
  if (format == "qr") return "QR"
  if (format in name) return name[format] ":" digits
  return format == "presence" ? "a symbol, value unknown" : "-"
}

corpus != "" {
  if (!($1 in class)) { order[++frames] = $1; class[$1] = $2; area[$1] = $4 * $5 }
  before = ($1 in label) ? label[$1] " " : ""
  label[$1] = before token($6, $7)
  if ($6 == "qr") kind[$1] = "qr"
  else if ($6 != "-" && kind[$1] != "qr") kind[$1] = "1d"
  else if ($6 == "-") kind[$1] = "none"
  next
}

# Photos: the QR labels first, then the 1D labels of the photos not already named.
photos != "" && !($1 in seen) {
  seen[$1] = 1
  stem = $1
  sub(/\.[^.]*$/, "", stem)
  if (files == 1) {
    text = "QR"
    for (k = 2; k <= $2; ++k) text = text " QR"
    print stem "\tphoto-qr\t" ($2 > 0 ? text : "-") "\t" photos "/frames/" $1
  } else {
    print stem "\tphoto-1d\t" token($2, $3) "\t" photos "/frames/" $1
  }
}

END {
  if (corpus == "") exit
  for (i = 1; i <= frames; ++i) {
    f = order[i]
    key = class[f] SUBSEP kind[f]
    if (key in wanted && area[f] <= 1920 * 1080 && (!(key in best) || area[f] > area[best[key]]))
      best[key] = f
  }
  for (i = 1; i <= frames; ++i) {
    f = order[i]
    key = class[f] SUBSEP kind[f]
    if (best[key] != f) continue
    stem = f
    sub(/\.[^.]*$/, "", stem)
    print "corpus-" stem "\t" kind[f] "\t" label[f] "\t" corpus "/" f
  }
}
