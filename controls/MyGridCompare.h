#pragma once
// The program grid's comparisons for texts that hold numbers with separators.

#include "controls/GridCell.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

namespace talvoro {

// The keys the comparisons below compare, read once per text: a sort reads
// each cell once and orders the keys with <.
using IntegerKey = std::pair<std::size_t, std::string>;   // digit count, digits
IntegerKey IntegerSortKey(std::string_view text);
double DecimalSortKey(std::string_view text);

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

// The orders of the comparisons above, as a sort reads them.
enum class TextOrder { Bytes, Number, Integer, Decimal };
using CellCompare = int (*)(const CGridCellBase*, const CGridCellBase*, std::intptr_t);
// The order a grid comparison of these stands for; none for another function.
std::optional<TextOrder> TextOrderOf(CellCompare compare);
// The stable order (indexes 0..count-1) of the texts text(i) in that order,
// ascending or descending: each text is read once, into a key.
std::vector<int> SortedTextOrder(int count, TextOrder order, bool ascending,
                                 const std::function<std::string(int)>& text);

// The texts compared in that order: <0, 0, >0.
int CompareTexts(TextOrder order, std::string_view a, std::string_view b);
// The grid comparison of that order.
CellCompare CellCompareOf(TextOrder order);

// Puts the rows from `first` on in a new order: place p takes the row at
// from[p] (from holding each place once). Each row is moved to its place, a
// cycle of places at a time, so the rows are not copied as a whole.
template <typename Row>
void MoveRowsToOrder(std::vector<Row>& rows, std::size_t first, std::vector<int> from)
{
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] < 0)
            continue;
        Row held = std::move(rows[first + start]);
        std::size_t place = start;
        for (;;) {
            const auto source = std::size_t(std::exchange(from[place], -1));
            if (source == start) {
                rows[first + place] = std::move(held);
                break;
            }
            rows[first + place] = std::move(rows[first + source]);
            place = source;
        }
    }
}

// Sorts rows (each indexable by column) by one column's texts, stably.
template <typename Row>
void SortRowsByColumn(std::vector<Row>& rows, std::size_t column, TextOrder order, bool ascending)
{
    MoveRowsToOrder(rows, 0, SortedTextOrder(static_cast<int>(rows.size()), order, ascending,
                                             [&](int i) { return std::string(rows[std::size_t(i)][column]); }));
}

// The direction of a sort request (1 ascending, 0 descending, -1 a heading
// click: descending when the column is the last sort's and that was ascending).
bool SortAscending(int direction, int column, int lastColumn, bool lastAscending);

} // namespace talvoro
