#!/usr/bin/env python3
"""The whole-scan table of scripts/arm-scan-counts.sh, in markdown.

Per ABI, DIR holds ours/NAME.count and zbar/NAME.count (the plugin's count of
the one counted scan) and ours/NAME.reads, zbar/NAME.reads (the line
"frame NAME WxH READS" the counted reader printed). A read counts when the
frame's label holds it (1D by value, a UPC-A being the EAN-13 with a leading 0
and a UPC-E the UPC-A it stands for; QR up to the number of symbols labelled);
for a photo labelled only with "a symbol, value unknown" every 1D read counts.

  arm-scan-table.py --frames frames.tsv --abi NAME DIR ZBAR_VERSION [--abi ...]
                    [--photos-table FILE] [--over RATIO]
--over prints only the names of the frames over RATIO on the first ABI.
"""
import argparse
import statistics
import sys

GOAL_EVERY = 0.05  # of ZBar's instructions, on every frame
GOAL_MOST = 0.03  # on nine frames in ten
GROUPS = [
    ("none", "without a symbol (bench random texture and blank paper, corpus)"),
    ("1d", "with 1D symbols (bench, corpus)"),
    ("qr", "with QR symbols (bench QR-like, corpus)"),
    ("photo-1d", "real product photos"),
    ("photo-qr", "real QR photos"),
]
SHOWN_ABI = {"aarch64": "aarch64", "armhf": "armv7"}


def upce_to_upca(e):
    """The 12 digits of the UPC-A an 8-digit UPC-E stands for."""
    ns, d, check = e[0], e[1:7], e[7]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return ns + body + check


def value(token):
    """One 1D read as the value it stands for; None for QR and anything else."""
    kind, _, digits = token.partition(":")
    if kind == "EAN-13":
        return digits
    if kind == "UPC-A":
        return "0" + digits
    if kind == "UPC-E" and len(digits) == 8:
        return "0" + upce_to_upca(digits)
    if kind == "EAN-8":
        return "8:" + digits
    return None


class Label:
    def __init__(self, text):
        tokens = [] if text == "-" else text.split(" ")
        self.unknown = text.startswith("a symbol")
        self.values = {value(t) for t in tokens if value(t) is not None}
        self.qr = tokens.count("QR")


class Reads:
    def __init__(self, text, label):
        self.text = text
        tokens = [] if text == "-" else text.split(" ")
        values = [value(t) for t in tokens if value(t) is not None]
        self.good = {v for v in values if label.unknown or v in label.values}
        self.misread = [v for v in values if not label.unknown and v not in label.values]
        self.qr = min(tokens.count("QR"), label.qr)

    def symbols(self):
        return len(self.good) + self.qr

    def covers(self, other):
        return other.good <= self.good and other.qr <= self.qr


def load(path):
    with open(path) as f:
        return f.read().strip()


def measure(frames, abis):
    """Per frame and ABI: ours, zbar (instructions), the reads of each, the size."""
    rows = {}
    for name, group, label in frames:
        row = {"group": group, "label": label}
        for abi, directory, _ in abis:
            got = {}
            for reader in ("ours", "zbar"):
                count = load(f"{directory}/{reader}/{name}.count")
                line = load(f"{directory}/{reader}/{name}.reads").split("\t")
                if not count.isdigit() or len(line) != 4 or line[1] != name:
                    sys.exit(f"{abi}: no count or reads of {reader} for {name}")
                got[reader] = (int(count), Reads(line[3], Label(label)))
                row["size"] = line[2]
            row[abi] = got
        rows[name] = row
    return rows


def mega(n):
    return f"{n / 1e6:.1f} M" if n >= 1e6 else f"{n / 1e3:.0f} k"


def ratio(row, abi):
    return row[abi]["ours"][0] / row[abi]["zbar"][0]


def summary(rows, abi, version):
    shown = SHOWN_ABI[abi]
    print(f"{shown}, ZBar {version}:")
    print()
    print("| frames | count | ours / ZBar: median | max | at most 0.03 | over 0.05 |"
          " symbols read: ours | ZBar | frames where ZBar reads one we do not |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for group, title in GROUPS + [(None, "all")]:
        chosen = [r for r in rows.values() if group is None or r["group"] == group]
        if not chosen:
            continue
        ratios = [ratio(r, abi) for r in chosen]
        ours = sum(r[abi]["ours"][1].symbols() for r in chosen)
        zbar = sum(r[abi]["zbar"][1].symbols() for r in chosen)
        behind = sum(not r[abi]["ours"][1].covers(r[abi]["zbar"][1]) for r in chosen)
        print(f"| {title} | {len(chosen)} | {statistics.median(ratios):.3f} | {max(ratios):.3f} |"
              f" {sum(x <= GOAL_MOST for x in ratios)} | {sum(x > GOAL_EVERY for x in ratios)} |"
              f" {ours} | {zbar} | {behind} |")
    ratios = [ratio(r, abi) for r in rows.values()]
    behind = sum(not r[abi]["ours"][1].covers(r[abi]["zbar"][1]) for r in rows.values())
    most = sum(x <= GOAL_MOST for x in ratios) / len(ratios)
    over = sum(x > GOAL_EVERY for x in ratios)
    print()
    print(f"Goals on {shown}: at most {GOAL_EVERY} of ZBar's instructions on every frame:"
          f" {'met' if over == 0 else f'MISSED on {over} frames'} (max {max(ratios):.3f});"
          f" at most {GOAL_MOST} on nine frames in ten: {'met' if most >= 0.9 else 'MISSED'}"
          f" ({100 * most:.0f} % of the frames); reading at least what ZBar reads:"
          f" {'met' if behind == 0 else f'MISSED on {behind} frames'}.")
    print()


def reads_cell(row, abis, reader):
    texts = [row[abi][reader][1].text for abi, _, _ in abis]
    cell = texts[0] if len(set(texts)) == 1 else " / ".join(
        f"{SHOWN_ABI[abi]}: {t}" for (abi, _, _), t in zip(abis, texts))
    return cell.replace("|", "\\|")


def frame_table(names, rows, abis):
    if not names:
        print("None.")
        print()
        return
    head = "| frame | size | holds |"
    rule = "|---|---|---|"
    for abi, _, _ in abis:
        head += f" {SHOWN_ABI[abi]}: ours | ZBar | ours / ZBar |"
        rule += "---:|---:|---:|"
    print(head + " our reads | ZBar's reads |")
    print(rule + "---|---|")
    for name in names:
        row = rows[name]
        line = f"| {name} | {row['size']} | {row['label']} |"
        for abi, _, _ in abis:
            mark = "" if row[abi]["ours"][1].covers(row[abi]["zbar"][1]) else " (ZBar reads more)"
            line += (f" {mega(row[abi]['ours'][0])} | {mega(row[abi]['zbar'][0])} |"
                     f" {ratio(row, abi):.3f}{mark} |")
        print(line + f" {reads_cell(row, abis, 'ours')} | {reads_cell(row, abis, 'zbar')} |")
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", required=True)
    parser.add_argument("--abi", nargs=3, action="append", required=True)
    parser.add_argument("--photos-table")
    parser.add_argument("--over", type=float)
    args = parser.parse_args()
    with open(args.frames) as f:
        frames = [line.rstrip("\n").split("\t")[:3] for line in f if line.strip()]
    rows = measure(frames, args.abi)
    first = args.abi[0][0]
    if args.over is not None:
        for name, row in rows.items():
            if ratio(row, first) > args.over:
                print(name)
        return
    for abi, _, version in args.abi:
        summary(rows, abi, version)
    photo = lambda name: rows[name]["group"].startswith("photo")
    print("Every frame but the photos:")
    print()
    frame_table([n for n in rows if not photo(n)], rows, args.abi)
    # The photos furthest over the goal, the largest ratio first; all of them in the photo table.
    notable = [n for n in rows if photo(n) and ratio(rows[n], first) > 2 * GOAL_EVERY]
    notable.sort(key=lambda n: -ratio(rows[n], first))
    print(f"The photos over {2 * GOAL_EVERY} of ZBar's instructions on {SHOWN_ABI[first]}:")
    print()
    frame_table(notable, rows, args.abi)
    if args.photos_table:
        with open(args.photos_table, "w") as f:
            stdout, sys.stdout = sys.stdout, f
            frame_table(sorted(n for n in rows if photo(n)), rows, args.abi)
            sys.stdout = stdout


if __name__ == "__main__":
    main()
