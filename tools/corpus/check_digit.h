#pragma once
// The check digits of the UPC/EAN family, for labelling generated symbols.
#include <string>

namespace kelbar::tools {

// The digit that completes an EAN-13, UPC-A or EAN-8 number (the data without it).
char eanCheckDigit(const std::string& data);

// The UPC-A number (11 digits, no check digit) that a UPC-E number given as
// number system and six digits stands for.
std::string upcEToUpcA(const std::string& data);

// The check digit of a UPC-E number given as number system and six digits: that
// of the UPC-A number it stands for.
char upcECheckDigit(const std::string& data);

}  // namespace kelbar::tools
