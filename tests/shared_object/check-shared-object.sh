#!/usr/bin/env bash
# Reads the built shared object and checks what the virtual machine and Android
# rely on: its SONAME, exactly the ten Java_ exports, no load hook, no static
# initialisers or writable data of its own; and that it is linked as a release for
# Android: no text relocations, every LOAD segment on 16 KB pages, no executable
# stack, relocations read-only after load, a build id, no symbol table or debug
# information left in it. The symbol table is read from LIBRARY.debug when the
# release link moved it there.
# Usage: check-shared-object.sh LIBRARY [READELF]
set -euo pipefail
lib=$1
readelf=${2:-readelf}
fail=0
problem() { echo "FAIL: $*" >&2; fail=1; }

expected="Java_com_quorvan_android_apps_tamsic_barcode_RotatedPlanarYUVLuminanceSource_nativeCopy
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeEntireImage
Java_com_quorvan_android_apps_tamsic_barcode_TamsicHybridBinarizer_nativeBinarizeRow
Java_com_quorvan_kelbar_common_BitArray_nativeReverse
Java_com_quorvan_kelbar_common_BitMatrix_nativeGetColumn
Java_com_quorvan_kelbar_common_BitMatrix_nativeGetRow
Java_com_quorvan_kelbar_oned_MultiFormatUPCEANReader_nativeDecodeRow
Java_com_quorvan_kelbar_oned_OneDReader_nativePatternMatchVariance
Java_com_quorvan_kelbar_oned_OneDReader_nativeRecordPattern
Java_com_quorvan_kelbar_qrcode_detector_FinderPatternFinder_nativeFind"

soname=$("$readelf" -dW "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\].*/\1/p')
[ "$soname" = "libkelbar-new.so" ] || problem "SONAME is '$soname'"

# Defined dynamic symbols: the ten exports and nothing else.
exports=$("$readelf" --dyn-syms -W "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" && $8 != "" {print $8}' | sed 's/@.*//' | sort -u)
[ "$exports" = "$expected" ] || problem "exported symbols differ:
$(diff <(echo "$expected") <(echo "$exports") || true)"
symbols=$lib
[ -f "$lib.debug" ] && symbols=$lib.debug
if "$readelf" -sW "$symbols" | grep -q -w JNI_OnLoad; then problem "JNI_OnLoad present"; fi
if "$readelf" -sW "$symbols" | grep -q -E '_GLOBAL__sub_I|_GLOBAL__I_'; then
  problem "static initialisers present"
fi

# Section headers as "index name size".
section_table() {
  "$readelf" -SW "$1" | sed -n 's/^ *\[ *\([0-9]*\)\] \([^ ]*\) *[^ ]* *[^ ]* *[^ ]* *\([0-9a-f]*\).*/\1 \2 \3/p'
}
sections=$(section_table "$lib")

# .init_array may hold only the C runtime's own entry (one pointer).
pointer=$("$readelf" -hW "$lib" | grep -q 'ELF64' && echo 8 || echo 4)
init_hex=$(echo "$sections" | awk '$2 == ".init_array" {print $3}')
if [ -n "$init_hex" ] && [ $((16#$init_hex)) -gt "$pointer" ]; then
  problem ".init_array holds $((16#$init_hex / pointer)) entries"
fi

# Writable data objects of the library's own (the C runtime's few bytes aside).
writable=$(section_table "$symbols" | awk '$2 ~ /^\.(data|bss)/ {print $1}')
while read -r ndx name; do
  if echo "$writable" | grep -q -x "$ndx"; then problem "writable global data: $name"; fi
done < <("$readelf" -sW "$symbols" | awk '$4 == "OBJECT" {print $7, $8}' |
  grep -v -E ' (__dso_handle|completed\.[0-9]+|__TMC_END__)$' || true)

# The release link.
dynamic=$("$readelf" -dW "$lib")
if echo "$dynamic" | grep -q -E '\(TEXTREL\)|\(FLAGS\).*TEXTREL'; then problem "text relocations"; fi
echo "$dynamic" | grep -q -E '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || problem "not linked with -z now"
segments=$("$readelf" -lW "$lib")
echo "$segments" | grep -q GNU_RELRO || problem "no read-only-after-relocation segment"
stack=$(echo "$segments" | awk '$1 == "GNU_STACK" {print $7}')
[ "$stack" = "RW" ] || problem "stack segment flags '${stack:-none}' (want RW, no GNU_STACK means executable)"
loads=$(echo "$segments" | awk '$1 == "LOAD" {print $NF}')
[ -n "$loads" ] || problem "no LOAD segment"
for align in $loads; do
  [ $((align % 16384)) -eq 0 ] || problem "LOAD segment aligned to $align bytes, not 16 KB"
done
"$readelf" -nW "$lib" | grep -q NT_GNU_BUILD_ID || problem "no build id"
if [ "$symbols" != "$lib" ]; then
  if echo "$sections" | awk '{print $2}' | grep -q -E '^\.(symtab|debug_)'; then
    problem "symbol table or debug information left in the object"
  fi
fi

[ "$fail" -eq 0 ] && echo "shared object ok: $lib ($(echo $loads | wc -w) LOAD segments aligned to 16 KB)"
exit "$fail"
