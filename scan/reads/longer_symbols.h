#pragma once
// A short symbol read inside a longer one. The left half of an EAN-13 or UPC-A
// symbol (start guard, six digits, centre guard) has the layout of a UPC-E
// symbol, and its right half read backwards too: a line that leaves the long
// symbol through the ends of its bars just past the centre guard, or crosses it
// where the other half's bars end (a torn label, a fold), reads a UPC-E symbol
// that is not printed, with the quiet zone it then crosses. Two printed symbols
// keep their quiet zones apart, so a short read with a guard where a long read
// of the frame has one, its lines reaching those of the long read along the
// bars, is part of that long symbol.
#include "scan/scanner.h"

namespace kelbar::scan {

// Moves each reported UPC-E and EAN-8 symbol that shares a guard with an EAN-13
// or UPC-A read of the frame (reported or turned down), along the long read's
// lines, and whose lines meet or nearly meet the long read's, to the reads
// turned down, with the reason "part of a longer symbol".
void turnDownPartsOfLongerSymbols(FrameScan& scan);

}  // namespace kelbar::scan
