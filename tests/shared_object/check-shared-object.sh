#!/usr/bin/env bash
# Reads the built shared object and checks what the virtual machine and Android
# rely on: its SONAME, exactly the ten Java_ exports, no load hook, no static
# initialisers or writable data of its own.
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
if "$readelf" -sW "$lib" | grep -q -w JNI_OnLoad; then problem "JNI_OnLoad present"; fi
if "$readelf" -sW "$lib" | grep -q -E '_GLOBAL__sub_I|_GLOBAL__I_'; then
  problem "static initialisers present"
fi

# Section headers as "index name size".
sections=$("$readelf" -SW "$lib" | sed -n 's/^ *\[ *\([0-9]*\)\] \([^ ]*\) *[^ ]* *[^ ]* *[^ ]* *\([0-9a-f]*\).*/\1 \2 \3/p')

# .init_array may hold only the C runtime's own entry (one pointer).
pointer=$("$readelf" -hW "$lib" | grep -q 'ELF64' && echo 8 || echo 4)
init_hex=$(echo "$sections" | awk '$2 == ".init_array" {print $3}')
if [ -n "$init_hex" ] && [ $((16#$init_hex)) -gt "$pointer" ]; then
  problem ".init_array holds $((16#$init_hex / pointer)) entries"
fi

# Writable data objects of the library's own (the C runtime's few bytes aside).
writable=$(echo "$sections" | awk '$2 ~ /^\.(data|bss)/ {print $1}')
while read -r ndx name; do
  if echo "$writable" | grep -q -x "$ndx"; then problem "writable global data: $name"; fi
done < <("$readelf" -sW "$lib" | awk '$4 == "OBJECT" {print $7, $8}' |
  grep -v -E ' (__dso_handle|completed\.[0-9]+|__TMC_END__)$' || true)

[ "$fail" -eq 0 ] && echo "shared object ok: $lib"
exit "$fail"
