#pragma once
// The program grid's comparisons for texts that hold numbers with separators.

#include "controls/GridCell.h"

#include <cstdint>
#include <string_view>

namespace talvoro {

// The same comparisons on plain texts: <0, 0, >0.
int CompareIntegerText(std::string_view a, std::string_view b);
int CompareDecimalText(std::string_view a, std::string_view b);
// Leading blanks, an optional sign and digits read as a number ("  -7x" is
// -7, no digits 0); saturates instead of overflowing.
long long ReadLeadingNumber(std::string_view text);
int CompareNumberText(std::string_view a, std::string_view b);

// The digits alone read as a whole number ("1.250" is 1250, "-5" is 5).
int CompareCellInteger(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t = 0);
// The digits with ',' as the decimal point ("7,050" is 7.05, "7.050" is 7050).
int CompareCellDecimal(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t = 0);

// The direction of a sort request (1 ascending, 0 descending, -1 a heading
// click: descending when the column is the last sort's and that was ascending).
bool SortAscending(int direction, int column, int lastColumn, bool lastAscending);

} // namespace talvoro
