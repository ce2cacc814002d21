# The ARM instruction table from kelbar-count's lines and the plugin's counts.
# Arguments, per ABI: abi=NAME kind=counts COUNTS_FILE kind=calls CALLS_FILE.
# raw=1 prints "abi name variant instructions" lines instead of the table.
BEGIN { FS = "\t" }

kind == "counts" { count[abi, ++counts[abi]] = $1; next }

kind == "calls" && $1 == "goal" { goalKind[$2] = $3; goalValue[$2] = $4; next }

kind == "calls" && $1 == "call" {
  if (!(abi in seen)) { seen[abi] = 1; abis[++abiCount] = abi }
  value = count[abi, ++calls[abi]]
  if (value !~ /^[0-9]+$/) { printf "%s: no count for call %d (%s)\n", abi, calls[abi], $2 > "/dev/stderr"; failed = 1; exit 1 }
  key = abi SUBSEP $2 SUBSEP $3
  if (!(key in least) || value + 0 < least[key]) least[key] = value + 0
  if (!($2 in named)) { named[$2] = 1; names[++nameCount] = $2 }
  if ($3 == "scalar") scalar[$2] = 1
  next
}

function figure(n) {
  if (n < 10000) return sprintf("%d", n)
  if (n < 1e6) return sprintf("%.1f k", n / 1e3)
  return sprintf("%.2f M", n / 1e6)
}

# A goal's round figure: 450 k, 15 k.
function round(n) { return n < 1e6 ? sprintf("%g k", n / 1e3) : sprintf("%g M", n / 1e6) }

# Instructions of one call, the markers' and an empty call's subtracted; -1 if not counted.
function net(a, name, variant,    key) {
  key = a SUBSEP name SUBSEP variant
  return key in least ? least[key] - least[a, "emptyCall", "fast"] : -1
}

function label(name,    parts, n, i, rest) {
  n = split(name, parts, "/")
  rest = ""
  for (i = 2; i <= n; ++i) rest = rest (i > 2 ? " " : "") parts[i]
  return "`" parts[1] "` | " rest
}

function goal(name,    fast, slow, ok) {
  if (!(name in goalKind)) return ""
  fast = net("aarch64", name, "fast")
  if (fast < 0) return "-"
  if (goalKind[name] == "atMost") {
    ok = fast <= goalValue[name]
    return sprintf("<= %s: %s", round(goalValue[name]), ok ? "met" : "MISSED")
  }
  slow = net("aarch64", name, "scalar")
  ok = fast <= goalValue[name] * slow
  return sprintf("<= %.2f of scalar: %s (%.2f)", goalValue[name], ok ? "met" : "MISSED", fast / slow)
}

END {
  if (failed) exit 1
  for (i = 1; i <= abiCount; ++i) {
    if (calls[abis[i]] != counts[abis[i]]) {
      printf "%s: %d calls but %d counts\n", abis[i], calls[abis[i]], counts[abis[i]] > "/dev/stderr"
      exit 1
    }
  }
  if (raw) {
    for (n = 1; n <= nameCount; ++n) for (i = 1; i <= abiCount; ++i) for (v = 0; v < 2; ++v) {
      variant = v ? "scalar" : "fast"
      if (names[n] != "emptyCall" && net(abis[i], names[n], variant) >= 0)
        printf "%s\t%s\t%s\t%d\n", abis[i], names[n], variant, net(abis[i], names[n], variant)
    }
    exit 0
  }
  header = "| kernel | input |"
  rule = "|---|---|"
  for (i = 1; i <= abiCount; ++i) {
    header = header sprintf(" %s fast | %s scalar | scalar / fast |", abis[i], abis[i])
    rule = rule "---:|---:|---:|"
  }
  goals = ("aarch64" in seen)
  print header (goals ? " goal on aarch64 |" : "")
  print rule (goals ? "---|" : "")
  for (n = 1; n <= nameCount; ++n) {
    name = names[n]
    if (name == "emptyCall") continue
    line = "| " label(name) " |"
    for (i = 1; i <= abiCount; ++i) {
      fast = net(abis[i], name, "fast")
      slow = net(abis[i], name, "scalar")
      line = line sprintf(" %s | %s | %s |", fast < 0 ? "-" : figure(fast),
                          slow < 0 ? "" : figure(slow),
                          slow < 0 || fast <= 0 ? "" : sprintf("%.2f", slow / fast))
    }
    print line (goals ? " " goal(name) " |" : "")
  }
  printf "\nInstructions per call, the smallest of three calls; subtracted from each: the"
  printf " markers and an empty call ("
  for (i = 1; i <= abiCount; ++i) printf "%s%s: %d", (i > 1 ? ", " : ""), abis[i], least[abis[i], "emptyCall", "fast"]
  print " instructions)."
}
