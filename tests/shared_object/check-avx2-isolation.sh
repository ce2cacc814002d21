#!/usr/bin/env bash
# Checks that AVX2 code stays where only a processor with AVX2 runs it: in the
# library's objects, every function that uses a VEX-encoded instruction is
# either local to its object or an ...Avx2 entry point, which the workers call
# only after asking the processor. A shared inline function compiled for AVX2
# in one object (a weak definition) could be the copy the linker keeps for the
# baseline callers of every other object too.
# Usage: check-avx2-isolation.sh OBJDUMP NM OBJECT...  (an OBJECT may be a ;-list)
set -euo pipefail
objdump=$1
nm=$2
shift 2
objects=()
for list in "$@"; do
  IFS=';' read -ra part <<<"$list"
  objects+=("${part[@]}")
done
fail=0
for object in "${objects[@]}"; do
  # Functions defined with external linkage, weak ones included.
  shared=$("$nm" --defined-only "$object" | awk '$2 ~ /^[TWVu]$/ {print $3}' | sort -u)
  # Functions that hold at least one VEX-encoded (v...) instruction.
  vex=$("$objdump" -d --no-show-raw-insn "$object" |
    awk '/^[0-9a-f]+ <.*>:$/ {name = substr($2, 2, length($2) - 3)}
         /^ *[0-9a-f]+:\t/ {split($0, part, "\t"); if (part[2] ~ /^v[a-z]/) print name}' | sort -u)
  for function in $(comm -12 <(echo "$shared") <(echo "$vex")); do
    case "$function" in
      *Avx2*) ;;
      *) echo "FAIL: $(basename "$object"): $function uses AVX instructions and is not local" >&2
         fail=1 ;;
    esac
  done
done
[ "$fail" -eq 0 ] && echo "AVX2 code is local to its objects or behind an Avx2 entry point (${#objects[@]} objects)"
exit "$fail"
