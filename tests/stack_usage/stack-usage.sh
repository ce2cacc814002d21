#!/usr/bin/env bash
# Reports the deepest stack each export can reach with its workers, from the call
# graphs and frame sizes gcc writes with -fcallgraph-info=su, and fails when any
# exceeds LIMIT bytes, when a frame is of unbounded dynamic size, or when calls
# form a cycle. Calls out of the library (the virtual machine's functions, memcpy,
# qsort and its comparator) are counted as frames of their callers' callees: 0.
# Usage: stack-usage.sh LIMIT DIR...   (DIR: object directories of the shared object)
set -euo pipefail
limit=$1
shift
mapfile -t graphs < <(find "$@" -name '*.ci' | sort)
[ ${#graphs[@]} -gt 0 ] || { echo "no call graphs found under $*" >&2; exit 1; }

cat "${graphs[@]}" | awk -v limit="$limit" '
  function unquote(s) { sub(/^"/, "", s); sub(/"$/, "", s); return s }
  /^node:/ {
    match($0, /title: "[^"]*"/); t = unquote(substr($0, RSTART + 7, RLENGTH - 7))
    if (match($0, /[0-9]+ bytes \([a-z,]+\)/)) {
      split(substr($0, RSTART, RLENGTH), part, " ")
      kind = part[3]; gsub(/[()]/, "", kind)
      if (!(t in frame) || part[1] + 0 > frame[t]) frame[t] = part[1] + 0
      if (kind == "dynamic") unbounded[t] = 1
      if (match($0, /label: "[^\\]*/)) name[t] = substr($0, RSTART + 8, RLENGTH - 8)
    }
  }
  /^edge:/ {
    match($0, /sourcename: "[^"]*"/); s = unquote(substr($0, RSTART + 12, RLENGTH - 12))
    match($0, /targetname: "[^"]*"/); d = unquote(substr($0, RSTART + 12, RLENGTH - 12))
    if (!((s, d) in seen)) { seen[s, d] = 1; callees[s] = callees[s] " " d }
  }
  function depth(f,    n, list, i, best, d) {
    if (f in memo) return memo[f]
    if (f in active) { cycle = cycle " " f; return 0 }
    active[f] = 1
    best = 0
    n = split(callees[f], list, " ")
    for (i = 1; i <= n; i++) {
      d = depth(list[i])
      if (d > best) { best = d; via[f] = list[i] }
    }
    delete active[f]
    if (f in unbounded) dynamic = dynamic " " f
    memo[f] = (f in frame ? frame[f] : 0) + best
    return memo[f]
  }
  END {
    fail = 0; worst = 0
    for (f in frame) if (f ~ /^Java_/) exports[++count] = f
    if (count != 10) { printf "FAIL: %d exports in the call graphs, not 10\n", count; fail = 1 }
    for (i = 1; i <= count; i++) {
      f = exports[i]; d = depth(f)
      chain = frame[f] + 0; for (g = f; g in via; g = via[g]) chain = chain " > " (frame[via[g]] + 0)
      m = f; sub(/^Java_com_quorvan_(kelbar_|android_apps_tamsic_barcode_)/, "", m)
      printf "%6d bytes  %s  (frames %s)\n", d, m, chain
      if (d > worst) { worst = d; worstName = m }
      if (d > limit) { printf "FAIL: %s reaches %d bytes of stack, over %d\n", m, d, limit; fail = 1 }
    }
    if (cycle != "") { printf "FAIL: calls form a cycle through%s\n", cycle; fail = 1 }
    if (dynamic != "") { printf "FAIL: frames of unbounded size:%s\n", dynamic; fail = 1 }
    printf "deepest stack of any export with its workers: %d bytes (%s); limit %d\n", worst, worstName, limit
    exit fail
  }'
