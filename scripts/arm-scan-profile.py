#!/usr/bin/env python3
"""Where our whole scan spends its instructions, from the plugin's profiles.

DIR holds NAME.profile, one per frame: the counted call's instructions by the
function each executed block starts in (inlined code counts to its caller).
Prints, in markdown, the functions' shares over all the frames together, then
each frame's five largest.
  arm-scan-profile.py DIR
"""
import collections
import glob
import os
import subprocess
import sys


def read_profile(path):
    counts = collections.Counter()
    with open(path) as f:
        for line in f:
            if line.startswith("call "):
                continue
            instructions, _, function = line.strip().partition("  ")
            counts[function.strip()] += int(instructions)
    return counts


def demangled(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout.split("\n")
    return {n: without_arguments(d) for n, d in zip(names, out)}


def without_arguments(name):
    """The qualified name without its argument list and clone suffix, which make
    the table unreadable; template arguments stay."""
    name = name.split(" [clone")[0]
    name = name[: -len(" const")] if name.endswith(" const") else name
    if not name.endswith(")"):
        return name
    depth = 0
    for i in range(len(name) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(name[i], 0)
        if depth == 0:
            return name[:i]
    return name


def main():
    files = sorted(glob.glob(os.path.join(sys.argv[1], "*.profile")))
    if not files:
        print("No frame over the limit: nothing to profile.")
        return
    frames = {os.path.basename(f)[: -len(".profile")]: read_profile(f) for f in files}
    total = collections.Counter()
    for counts in frames.values():
        total.update(counts)
    names = demangled(list(total))
    whole = sum(total.values())
    print(f"Our scan's instructions by function over the {len(frames)} frames together"
          f" ({whole / 1e6:.1f} M):")
    print()
    print("| function | share |")
    print("|---|---:|")
    for function, n in total.most_common(15):
        print(f"| `{names[function]}` | {100 * n / whole:.1f} % |")
    print()
    print("| frame | instructions | its five largest functions |")
    print("|---|---:|---|")
    for frame, counts in frames.items():
        all_of_it = sum(counts.values())
        largest = ", ".join(f"`{names[f]}` {100 * n / all_of_it:.0f} %"
                            for f, n in counts.most_common(5))
        print(f"| {frame} | {all_of_it / 1e6:.1f} M | {largest} |")


if __name__ == "__main__":
    main()
