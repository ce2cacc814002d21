#!/usr/bin/env bash
# Builds the held-out set: labelled frames made differently from the corpus, so
# that the scanner is also checked on frames it was not tuned on. Other symbols
# (random digits and texts drawn from the seed, QR versions up to 12), other
# frame sizes (portrait ones too), other ranges, and another route: ImageMagick
# composes each scene from zint and qrencode modules (labels with human-readable
# digits in a real font, set in perspective by a projective distortion), on
# plasma "photographs", pages of text and tables in DejaVu fonts, fences and
# gratings, with motion blur, blur, noise, shading and JPEG. This script computes
# the labels (labels.tsv, the corpus's format: tools/corpus/labels.h) from the
# same projective maps, then runs kelbar-yardstick on the set.
# Not for tuning: its figures go to whoever judges the scanner, not to its tuning.
#   scripts/make-heldout.sh OUTDIR [BUILD_DIR]     (HELDOUT_SEED=N draws another set)
# BUILD_DIR (default build/yardstick, which scripts/yardstick.sh builds) must hold
# kelbar-yardstick; FRAMES_ONLY=1 renders the frames and labels without it.
set -euo pipefail

out=${1:?usage: make-heldout.sh OUTDIR [BUILD_DIR]}
build=${2:-build/yardstick}
seed=${HELDOUT_SEED:-46337}
yardstick="$build/tools/kelbar-yardstick"
# Checked before the frames are rendered, which takes minutes.
if [ "${FRAMES_ONLY:-0}" != 1 ] && [ ! -x "$yardstick" ]; then
  echo "make-heldout.sh: $yardstick not built: build it (bash scripts/yardstick.sh builds" \
    "build/yardstick), name another BUILD_DIR, or set FRAMES_ONLY=1" >&2
  exit 1
fi
for tool in zint qrencode convert awk; do
  command -v "$tool" > /dev/null ||
    { echo "make-heldout.sh: $tool not found (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out/work"
plan="$out/work/plan.txt"

# The plan: one tab-separated line per frame (file, class, level, width, height,
# background, degradations, then one field per symbol), and labels.tsv.
awk -v seed="$seed" -v labels="$out/labels.tsv" -f - > "$plan" <<'AWK'
function U(a, b) { return a + (b - a) * rand() }
function I(a, b) { return a + int((b - a + 1) * rand()) }
function pick(list,   n, parts) { n = split(list, parts, " "); return parts[I(1, n)] }
function digits(n,   s, i) { s = ""; for (i = 0; i < n; i++) s = s I(0, 9); return s }
function eanCheck(d,   i, n, sum) {
  n = length(d); sum = 0
  for (i = 0; i < n; i++) sum += (i % 2 == 0 ? 3 : 1) * substr(d, n - i, 1)
  return (10 - sum % 10) % 10
}
# The UPC-A number a UPC-E number (number system and six digits) stands for.
function upcA(d,   ns, x, l) {
  ns = substr(d, 1, 1); x = substr(d, 2, 6); l = substr(x, 6, 1)
  if (l <= 2) return ns substr(x, 1, 2) l "0000" substr(x, 3, 3)
  if (l == 3) return ns substr(x, 1, 3) "00000" substr(x, 4, 2)
  if (l == 4) return ns substr(x, 1, 4) "00000" substr(x, 5, 1)
  return ns substr(x, 1, 5) "0000" l
}
# Six UPC-E digits that zint takes: the digit before a last digit of 3 is 3 or
# more, before a last 4 and a last 5 to 9 not 0 (else another form encodes them).
function upceDigits(   x, l) {
  x = digits(5); l = I(0, 9)
  if (l == 3) x = substr(x, 1, 2) I(3, 9) substr(x, 4, 2)
  if (l == 4) x = substr(x, 1, 3) I(1, 9) substr(x, 5, 1)
  if (l >= 5) x = substr(x, 1, 4) I(1, 9)
  return x l
}
function word(   n, s, i, letters) {
  letters = "abcdefghijklmnopqrstuvwxyzaeiouaeioustnrl"
  n = I(1, 10); s = ""
  for (i = 0; i < n; i++) s = s substr(letters, I(1, length(letters)), 1)
  return s
}
function sentence(count,   s, i, w) {
  s = ""
  for (i = 0; i < count; i++) {
    w = rand() < 0.15 ? digits(I(1, 6)) : word()
    if (rand() < 0.1) w = toupper(substr(w, 1, 1)) substr(w, 2)
    s = s (i ? " " : "") w (rand() < 0.08 ? "." : "")
  }
  return s
}
# Byte capacity of QR versions 1 to 12 at levels L, M, Q, H.
function capacity(v, level,   row, parts) {
  row = cap[v]; split(row, parts, " ")
  return parts[index("LMQH", level)]
}
function qrText(limit,   kind, s, n) {
  kind = I(1, 4)
  if (kind == 1) s = "https://" word() ".example/" word() "/" digits(I(1, 8))
  else if (kind == 2) s = toupper(word() "-" digits(I(2, 10)) "-" word())
  else if (kind == 3) s = digits(I(4, 60))
  else s = sentence(I(1, 8))
  if (length(s) > limit) s = substr(s, 1, limit)
  sub(/ +$/, "", s)
  return s == "" ? "X" : s
}

# A new symbol of kind k: sets S_* (format, zint type, data, label text, columns,
# label modules across and down, bar height).
function newSymbol(k,   d, v, level) {
  S_kind = k
  if (k == "ean13") { d = digits(12); S_type = "EANX"; S_text = d eanCheck(d); S_cols = 95 }
  else if (k == "upca") { d = digits(11); S_type = "UPCA"; S_text = d eanCheck(d); S_cols = 95 }
  else if (k == "ean8") { d = digits(7); S_type = "EANX"; S_text = d eanCheck(d); S_cols = 67 }
  else if (k == "upce") { d = I(0, 1) upceDigits(); S_type = "UPCE"; S_text = d eanCheck(upcA(d)); S_cols = 51 }
  else {
    v = I(1, 12); level = substr("LMQH", I(1, 4), 1)
    d = qrText(capacity(v, level))
    S_type = "QR" v level; S_text = d; S_cols = 17 + 4 * v
  }
  S_data = d
  if (k == "qr") { S_quiet = 4; S_across = S_cols + 8; S_bars = 0; S_down = S_across }
  else { S_quiet = 11; S_across = S_cols + 22; S_bars = int(S_cols * U(0.25, 0.6) + 0.5); S_down = 3 + S_bars + 11 }
}

# The projective map of the unit square onto corners P0..P3 (top left, top
# right, bottom right, bottom left): H_a .. H_h.
function squareToQuad(x0, y0, x1, y1, x2, y2, x3, y3,   dx1, dx2, dx3, dy1, dy2, dy3, den) {
  dx1 = x1 - x2; dx2 = x3 - x2; dx3 = x0 - x1 + x2 - x3
  dy1 = y1 - y2; dy2 = y3 - y2; dy3 = y0 - y1 + y2 - y3
  den = dx1 * dy2 - dx2 * dy1
  H_g = (dx3 * dy2 - dx2 * dy3) / den
  H_h = (dx1 * dy3 - dx3 * dy1) / den
  H_a = x1 - x0 + H_g * x1; H_b = x3 - x0 + H_h * x3; H_c = x0
  H_d = y1 - y0 + H_g * y1; H_e = y3 - y0 + H_h * y3; H_f = y0
}
# A point of the label, in modules, to frame pixels: "x,y".
function mapped(mu, mv,   u, v, w) {
  u = mu / S_across; v = mv / S_down
  w = H_g * u + H_h * v + 1
  return sprintf("%.2f,%.2f", (H_a * u + H_b * v + H_c) / w, (H_d * u + H_e * v + H_f) / w)
}

# Places the current symbol at module size m, turn t degrees, perspective p,
# in the frame, away from the boxes already used; false when it does not fit.
function place(m, t, p,   a, b, c, s, i, tries, cx, cy, X, Y, x0, y0, x1, y1, ok, j, jit) {
  for (tries = 0; tries < 60; tries++) {
    if (tries == 30) m *= 0.7
    a = S_across * m / 2; b = S_down * m / 2
    c = cos(t * 3.14159265 / 180); s = sin(t * 3.14159265 / 180)
    jit = p * (a < b ? a : b) * 2
    split("-1 1 1 -1", SX, " "); split("-1 -1 1 1", SY, " ")
    x0 = 1e9; y0 = 1e9; x1 = -1e9; y1 = -1e9
    for (i = 1; i <= 4; i++) {
      X[i] = SX[i] * a * c - SY[i] * b * s + U(-jit, jit)
      Y[i] = SX[i] * a * s + SY[i] * b * c + U(-jit, jit)
      if (X[i] < x0) x0 = X[i]; if (X[i] > x1) x1 = X[i]
      if (Y[i] < y0) y0 = Y[i]; if (Y[i] > y1) y1 = Y[i]
    }
    if (x1 - x0 > W - 4 || y1 - y0 > H - 4) { m *= 0.8; continue }
    cx = U(2 - x0, W - 2 - x1); cy = U(2 - y0, H - 2 - y1)
    ok = 1
    for (j = 1; j <= nbox; j++) {
      if (cx + x0 < BX1[j] && cx + x1 > BX0[j] && cy + y0 < BY1[j] && cy + y1 > BY0[j]) ok = 0
    }
    if (!ok) continue
    nbox++; BX0[nbox] = cx + x0; BX1[nbox] = cx + x1; BY0[nbox] = cy + y0; BY1[nbox] = cy + y1
    for (i = 1; i <= 4; i++) { X[i] += cx; Y[i] += cy }
    squareToQuad(X[1], Y[1], X[2], Y[2], X[3], Y[3], X[4], Y[4])
    P_corners = sprintf("%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f", X[1], Y[1], X[2], Y[2], X[3], Y[3], X[4], Y[4])
    P_module = m
    return 1
  }
  return 0
}

# Adds the current symbol, placed, to the frame: its plan field and its label line.
function addSymbol(inverted,   ink, paper, n, q, outline, centres) {
  ink = I(3, 35); paper = I(65, 97)
  symbols = symbols sprintf("\t%s,%s,%s,%d,%d,%d,%d,%d,%s,%s", S_kind, S_type, S_bars, S_across, S_down, ink, paper, inverted, P_corners, S_data)
  q = S_quiet
  if (S_kind == "qr") {
    n = S_cols
    outline = mapped(q, q) "," mapped(q + n, q) "," mapped(q + n, q + n) "," mapped(q, q + n)
    centres = mapped(q + 3.5, q + 3.5) "," mapped(q + n - 3.5, q + 3.5) "," mapped(q + 3.5, q + n - 3.5)
  } else {
    outline = mapped(q, 3) "," mapped(q + S_cols, 3) "," mapped(q + S_cols, 3 + S_bars) "," mapped(q, 3 + S_bars)
    centres = "-"
  }
  rows = rows sprintf("%s\t%s\t%s\t%d\t%d\t%s\t%s\t%.3f\t%s\t%s\n", "@FILE", CLASS, LEVEL, W, H, S_kind, S_text, P_module, outline, centres)
}

# Words enough to fill a page half as large again as the frame at `pt` points.
function pageWords(pt,   n) { n = int(W * H * 2.25 / (pt * pt * 4.8)); return n > 20000 ? 20000 : n }
function textPage(fonts, pt, angle) { return "text " pick(fonts) " " pt " " angle " " sentence(pageWords(pt)) }
function background(   r) {
  r = rand()
  if (r < 0.3) return "photo " I(1, 999999)
  if (r < 0.55) return textPage("DejaVu-Sans DejaVu-Serif DejaVu-Sans-Mono DejaVu-Sans-Condensed DejaVu-Serif-Italic", I(9, 26), U(-8, 8))
  if (r < 0.7) return "table " I(1, 999999)
  return "desk " I(20, 80)
}

# Degradations: blur sigma, motion blur length and angle, noise, shading depth and angle, JPEG quality.
function trouble(blur, motion, noise, jpeg) {
  return sprintf("%.2f %.1f %d %.2f %.2f %d %d", blur, motion, I(0, 179), noise, rand() < 0.4 ? U(0.2, 0.55) : 0, I(0, 359), jpeg)
}
function mild() { return trouble(rand() < 0.5 ? U(0.3, 0.9) : 0, 0, rand() < 0.4 ? U(0.1, 0.5) : 0, rand() < 0.25 ? I(45, 90) : 0) }

function frame(cls, level, w, h, bg, post,   ext, name, out) {
  n_frames[cls]++
  ext = (split(post, parts, " ") == 7 && parts[7] > 0) ? "jpg" : "png"
  name = sprintf("%s-%03d.%s", cls, n_frames[cls], ext)
  printf "%s\t%s\t%s\t%d\t%d\t%s\t%s%s\n", name, cls, level, w, h, bg, post, symbols
  out = rows
  if (out == "") out = sprintf("%s\t%s\t%s\t%d\t%d\t-\t-\t0\t-\t-\n", "@FILE", cls, level, w, h)
  gsub(/@FILE/, name, out)
  printf "%s", out >> labels
}
function begin(cls, level, sizes,   s, parts) {
  CLASS = cls; LEVEL = level; symbols = ""; rows = ""; nbox = 0
  s = pick(sizes); split(s, parts, "x"); W = parts[1] + 0; H = parts[2] + 0
}
function linearKind() { return pick("ean13 ean13 upca ean8 upce") }

# One symbol of `kind` at module size m, turn t, perspective p, in a frame of class
# cls of one of `sizes`, on a background of its own.
function single(cls, level, sizes, kind, m, t, p, post, inverted) {
  begin(cls, level, sizes)
  newSymbol(kind)
  if (place(m, t, p)) addSymbol(inverted)
  frame(cls, level, W, H, background(), post)
}

BEGIN {
  srand(seed)
  cap[1] = "17 14 11 7"; cap[2] = "32 26 20 14"; cap[3] = "53 42 32 24"; cap[4] = "78 62 46 34"
  cap[5] = "106 84 60 44"; cap[6] = "134 106 74 58"; cap[7] = "154 122 86 64"; cap[8] = "192 152 108 84"
  cap[9] = "230 180 130 98"; cap[10] = "271 213 151 119"; cap[11] = "321 251 177 137"; cap[12] = "367 287 203 155"
  printf "file\tclass\tlevel\twidth\theight\tformat\ttext\tmodule_px\toutline\tcentres\n" > labels
  usual = "800x600 1024x768 1600x900 1600x900 720x1280 2560x1440"
  large = "1600x900 2560x1440 2560x1440 1080x1920 3840x2160"

  for (i = 0; i < 48; i++) { t = U(-6, 6); single("upright", t, usual, linearKind(), U(1.6, 4), t, U(0, 0.04), mild(), 0) }
  for (i = 0; i < 48; i++) { t = U(0, 360); single("turned", t, usual, linearKind(), U(1.8, 4), t, U(0, 0.05), mild(), 0) }
  for (i = 0; i < 40; i++) { p = U(0.05, 0.2); single("tilted", p, usual, rand() < 0.6 ? linearKind() : "qr", U(2, 4.5), U(-25, 25), p, mild(), 0) }
  for (i = 0; i < 36; i++) { m = U(1, 1.6); single("small", m, large, linearKind(), m, rand() < 0.7 ? U(-4, 4) : 90 + U(-4, 4), 0, mild(), 0) }
  for (i = 0; i < 48; i++) { single("qr", 0, usual, "qr", U(2.2, 6), U(0, 360), U(0, 0.1), mild(), 0) }
  for (i = 0; i < 30; i++) { m = U(1.5, 2.4); single("qr-small", m, large, "qr", m, U(-10, 10), 0, mild(), 0) }
  for (i = 0; i < 40; i++) {
    n = I(2, 4); begin("several", n, "1600x900 2560x1440 1920x1080 1080x1920")
    for (k = 0; k < n; k++) {
      newSymbol(rand() < 0.55 ? linearKind() : "qr")
      if (place(S_kind == "qr" ? U(2, 4.5) : U(1.5, 3.5), rand() < 0.7 ? U(-12, 12) : U(0, 360), U(0, 0.08))) addSymbol(0)
    }
    frame("several", n, W, H, background(), mild())
  }
  for (i = 0; i < 48; i++) {
    b = rand() < 0.6 ? U(0.8, 2.2) : 0
    single("degraded", b, usual, rand() < 0.6 ? linearKind() : "qr", U(2.5, 5), U(-10, 10), U(0, 0.05),
           trouble(b, 0, rand() < 0.6 ? U(0.3, 1.2) : 0, rand() < 0.6 ? I(20, 60) : 0), 0)
  }
  for (i = 0; i < 30; i++) { mb = U(2, 6); single("motion", mb, usual, rand() < 0.6 ? linearKind() : "qr", U(2.5, 5), U(-10, 10), 0, trouble(0, mb, 0, 0), 0) }
  for (i = 0; i < 30; i++) { single("inverted", 0, usual, rand() < 0.5 ? linearKind() : "qr", U(2, 5), rand() < 0.7 ? U(-8, 8) : U(0, 360), U(0, 0.06), mild(), 1) }

  # No symbol at all.
  for (i = 0; i < 30; i++) { begin("empty-photo", 0, usual " " large); frame("empty-photo", 0, W, H, "photo " I(1, 999999), mild()) }
  for (i = 0; i < 40; i++) {
    pt = I(9, 30); begin("empty-text", pt, usual " " large)
    frame("empty-text", pt, W, H, textPage("DejaVu-Sans DejaVu-Serif DejaVu-Sans-Mono DejaVu-Sans-Bold DejaVu-Serif-Condensed", pt, rand() < 0.7 ? U(-5, 5) : U(0, 360)), mild())
  }
  for (i = 0; i < 30; i++) {
    pt = I(5, 8); begin("empty-fine-print", pt, usual)
    frame("empty-fine-print", pt, W, H, textPage("DejaVu-Sans DejaVu-Serif DejaVu-Sans-Condensed", pt, U(-4, 4)), mild())
  }
  for (i = 0; i < 30; i++) { begin("empty-table", 0, usual " " large); frame("empty-table", 0, W, H, "table " I(1, 999999), mild()) }
  for (i = 0; i < 30; i++) { begin("empty-stripes", 0, usual " " large); frame("empty-stripes", 0, W, H, "stripes " I(1, 999999), mild()) }
  for (i = 0; i < 20; i++) { nz = U(0.5, 3); begin("empty-noise", nz, usual); frame("empty-noise", nz, W, H, "noise " I(30, 80), trouble(0, 0, nz, 0)) }
}
AWK

# Helpers for the renderer, exported to its parallel shells.
render_frame() {
  local line work=$2 dir=$3
  line=$(sed -n "$1p" "$4")
  local IFS=$'\t'
  # shellcheck disable=SC2206
  local f=($line)
  IFS=$' \t\n'
  local name=${f[0]} w=${f[3]} h=${f[4]} bg=${f[5]} post=${f[6]}
  local tmp="$work/${name%.*}"
  mkdir -p "$tmp"
  local seed
  seed=$(( $(printf '%s' "$name" | cksum | cut -d' ' -f1) % 1000000 ))
  # The background.
  local kind=${bg%% *} rest=${bg#* }
  case "$kind" in
    photo)
      convert -size "${w}x${h}" -seed "$rest" plasma:fractal -colorspace Gray -blur 0x1.5 -auto-level \
        +level "$((seed % 25 + 5))%,$((seed % 20 + 75))%" "$tmp/bg.png" ;;
    desk)
      convert -size "${w}x${h}" "xc:gray$rest" -seed "$seed" -attenuate 0.3 +noise Gaussian -blur 0x8 "$tmp/bg.png" ;;
    noise)
      convert -size "${w}x${h}" "xc:gray$rest" "$tmp/bg.png" ;;
    text)
      local font size angle words
      read -r font size angle words <<< "$rest"
      # A page larger than the frame, lines broken to its width, turned, then cut to the frame.
      local side=$(( (w > h ? w : h) * 3 / 2 ))
      local wrapped
      wrapped=$(fold -s -w "$(( side * 10 / (size * 6) ))" <<< "$words")
      convert -size "${side}x${side}" "xc:gray$((seed % 15 + 80))" -fill "gray$((seed % 25 + 5))" \
        -font "$font" -pointsize "$size" -interline-spacing "$((size / 3))" \
        -annotate "+$size+$((2 * size))" "$wrapped" -virtual-pixel edge -distort SRT "$angle" \
        -gravity center -crop "${w}x${h}+0+0" +repage "$tmp/bg.png" ;;
    table)
      # Ruled rows and columns of numbers, drawn from an MVG file (too long for an argument).
      awk -v seed="$rest" -v w="$w" -v h="$h" -v paper="$((seed % 12 + 85))" -v ink="$((seed % 20 + 5))" 'BEGIN {
        srand(seed); rh = 14 + int(rand() * 18); x = 10
        printf "viewbox 0 0 %d %d\nfill gray%d\nrectangle 0,0 %d,%d\n", w, h, paper, w, h
        printf "fill gray%d\nfont DejaVu-Sans\nfont-size %d\n", ink, int(rh * 0.6)
        while (x < w) { cols[++n] = x; x += rh * (3 + int(rand() * 9)) }
        for (y = 10; y < h; y += rh) {
          printf "line 0,%d %d,%d\n", y, w, y
          for (c = 1; c < n; c++) if (rand() < 0.85) {
            printf "text %d,%d \"%d\"\n", cols[c] + 4, y + rh - 4, int(rand() * 10 ^ (1 + int(rand() * 6)))
          }
        }
        for (c = 1; c <= n; c++) printf "line %d,0 %d,%d\n", cols[c], cols[c], h
      }' > "$tmp/draw.mvg"
      convert "mvg:$tmp/draw.mvg" -virtual-pixel edge -distort SRT "$(( seed % 11 - 5 ))" "$tmp/bg.png" ;;
    stripes)
      # Fences of even bars, bars of random widths, and bars with wide gaps, turned.
      local side=$(( (w > h ? w : h) * 3 / 2 ))
      awk -v seed="$rest" -v side="$side" -v paper="$((seed % 15 + 80))" -v ink="$((seed % 30 + 5))" 'BEGIN {
        srand(seed); y = 0
        printf "viewbox 0 0 %d %d\nfill gray%d\nrectangle 0,0 %d,%d\nfill gray%d\n", side, side, paper, side, side, ink
        while (y < side) {
          band = 40 + int(rand() * 300); kind = int(rand() * 3); unit = 1 + rand() * 5; x = rand() * 50
          while (x < side) {
            bw = kind == 0 ? unit : unit * (1 + int(rand() * 4))
            printf "rectangle %.1f,%d %.1f,%d\n", x, y, x + bw, y + band
            x += bw + (kind == 0 ? unit : kind == 1 ? unit * (1 + int(rand() * 4)) : unit * 6)
          }
          y += band + 20 + int(rand() * 80)
        }
      }' > "$tmp/draw.mvg"
      convert "mvg:$tmp/draw.mvg" -virtual-pixel edge -distort SRT "$(( seed % 360 ))" \
        -gravity center -crop "${w}x${h}+0+0" +repage "$tmp/bg.png" ;;
  esac
  # The symbols: a label picture at 6 px per module, set into the frame by the
  # projective map of its corners.
  local layers=() k=6 s
  for ((s = 7; s < ${#f[@]}; s++)); do
    local spec=${f[$s]}
    local sk type bars across down ink paper inverted c0 c1 c2 c3 c4 c5 c6 c7 data
    IFS=, read -r sk type bars across down ink paper inverted c0 c1 c2 c3 c4 c5 c6 c7 data <<< "$spec"
    local pbm="$tmp/s$s.pbm" label="$tmp/s$s.png"
    if [ "$sk" = qr ]; then
      local version=${type:2:${#type}-3} level=${type: -1}
      local rows
      rows=$(qrencode -t ASCII -m 4 -v "$version" -l "$level" -- "$data" | sed 's/##/1/g; s/  /0/g')
      [ "$(wc -l <<< "$rows")" -eq "$down" ] || { echo "make-heldout.sh: $name: QR came out larger than planned" >&2; return 1; }
      { echo P1; echo "$across $down"; echo "$rows"; } > "$pbm"
      convert "$pbm" -sample "$((k * 100))%" "$label"
    else
      local hex bits="" i
      hex=$(zint -b "$type" -d "$data" --dump | tr -d ' \n')
      [[ $hex =~ ^[0-9A-F]+$ ]] || { echo "make-heldout.sh: $name: zint refused $type $data" >&2; return 1; }
      for ((i = 0; i < ${#hex}; i++)); do
        case ${hex:i:1} in
          0) bits+=0000 ;; 1) bits+=0001 ;; 2) bits+=0010 ;; 3) bits+=0011 ;; 4) bits+=0100 ;; 5) bits+=0101 ;;
          6) bits+=0110 ;; 7) bits+=0111 ;; 8) bits+=1000 ;; 9) bits+=1001 ;; A) bits+=1010 ;; B) bits+=1011 ;;
          C) bits+=1100 ;; D) bits+=1101 ;; E) bits+=1110 ;; F) bits+=1111 ;;
        esac
      done
      local columns=$((across - 22)) quiet blank r digits
      quiet=$(printf '%011d' 0)
      blank=$(printf "%0${across}d" 0)
      {
        echo P1; echo "$across $down"
        for ((r = 0; r < down; r++)); do
          if ((r >= 3 && r < 3 + bars)); then echo "$quiet${bits:0:columns}$quiet"; else echo "$blank"; fi
        done
      } > "$pbm"
      digits=$(awk -v d="$data" -v t="$sk" 'BEGIN {
        n = length(d); sum = 0; e = d
        if (t == "upce") {
          ns = substr(d, 1, 1); x = substr(d, 2, 6); l = substr(x, 6, 1)
          if (l <= 2) e = ns substr(x, 1, 2) l "0000" substr(x, 3, 3)
          else if (l == 3) e = ns substr(x, 1, 3) "00000" substr(x, 4, 2)
          else if (l == 4) e = ns substr(x, 1, 4) "00000" substr(x, 5, 1)
          else e = ns substr(x, 1, 5) "0000" l
        }
        m = length(e); for (i = 0; i < m; i++) sum += (i % 2 == 0 ? 3 : 1) * substr(e, m - i, 1)
        print d ((10 - sum % 10) % 10)
      }')
      convert "$pbm" -sample "$((k * 100))%" -font DejaVu-Sans-Mono -pointsize $((k * 8)) -gravity south \
        -fill black -annotate "+0+$((k * 2))" "$digits" "$label"
    fi
    local lw=$((across * k)) lh=$((down * k))
    layers+=( \( "$label" -negate )
    [ "$inverted" = 1 ] || layers+=( -negate )
    layers+=( +level "${ink}%,${paper}%" -alpha set -virtual-pixel transparent -mattecolor none
      -define "distort:viewport=${w}x${h}+0+0"
      -distort Perspective "0,0 $c0,$c1  $lw,0 $c2,$c3  $lw,$lh $c4,$c5  0,$lh $c6,$c7" \)
      -compose over -composite )
  done
  # Degradations, then the file.
  local blur motion mangle noise shade sangle quality
  read -r blur motion mangle noise shade sangle quality <<< "$post"
  local ops=()
  if [ "$shade" != 0.00 ]; then
    ops+=( \( -size "${w}x${h}" gradient:white-black -virtual-pixel edge -distort SRT "$sangle"
      +level "$(awk -v s="$shade" 'BEGIN { printf "%d", 100 - 100 * s }')%,100%" \) -compose multiply -composite )
  fi
  [ "$blur" = 0.00 ] || ops+=( -blur "0x$blur" )
  [ "$motion" = 0.0 ] || ops+=( -motion-blur "0x$motion+$mangle" )
  [ "$noise" = 0.00 ] || ops+=( -seed "$seed" -attenuate "$noise" +noise Gaussian )
  [ "$quality" = 0 ] || ops+=( -quality "$quality" )
  convert "$tmp/bg.png" "${layers[@]}" "${ops[@]}" -colorspace Gray -depth 8 "$dir/$name"
  rm -rf "$tmp"
}
export -f render_frame

jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
export MAGICK_THREAD_LIMIT=1  # the frames run side by side instead
echo "make-heldout.sh: rendering $(wc -l < "$plan") frames into $out"
# By line number: a line with a page of text is longer than one argument may be.
# shellcheck disable=SC2016  # the inner shell expands them
seq "$(wc -l < "$plan")" | xargs -P "$jobs" -I{} bash -c 'render_frame "$1" "$2" "$3" "$4"' _ {} "$out/work" "$out" "$plan"

if [ "${FRAMES_ONLY:-0}" = 1 ]; then
  echo "make-heldout.sh: frames and labels only (FRAMES_ONLY=1)"
else
  "$yardstick" "$out" --repeat 3 --zbarimg --no-safeguards > "$out/yardstick.md"
  echo "make-heldout.sh: measured, see $out/yardstick.md"
fi
