/*
 * Orders cell texts by keys read from them, either a whole column at once or two texts at a time.
 * A sort reads each row's text into a key, pairs it with the row index, sorts the pairs stably and
 * returns the indexes. The pairwise comparisons build equivalent keys and compare them with the
 * same less-than, so both routes agree. TextOrder links the two, with one function mapping a
 * comparison to its order and another mapping it back. No state is kept between calls.
 */
#include "controls/MyGridCompare.h"

#include "controls/GridModel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace talvoro {

namespace {

template <typename Key>
int Order(const Key& x, const Key& y)
{
    // Needs only operator<, so it works for pairs, strings and doubles alike. For 3 and 5 it gives
    // 0 - 1 = -1, and for equal keys 0.
    return (y < x) - (x < y);
}

// The indexes of the keys (each paired with its index) in the keys' stable order.
template <typename Key>
std::vector<int> OrderOfKeys(std::vector<std::pair<Key, int>>& keyed, bool ascending)
{
    // Descending swaps the operands instead of reversing the result, so rows with equal keys keep
    // their original order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    std::vector<int> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed)
        order.push_back(k.second);
    return order;
}

template <typename Read>
std::vector<int> OrderByKeys(int count, bool ascending, const std::function<std::string(int)>& text, Read read)
{
    using Key = decltype(read(std::string()));
    // The key type follows the reader: long long, IntegerKey, double or string.
    std::vector<std::pair<Key, int>> keyed;
    // A negative count would turn into a huge size_t, so it is held at 0 and the loop then does
    // nothing.
    keyed.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; i++)
        keyed.emplace_back(read(text(i)), i);
    return OrderOfKeys(keyed, ascending);
}

// The integer keys of texts of at most 19 digits (leading zeros aside) as
// their values, which order as the keys do; none when a text has more.
std::optional<std::vector<std::pair<std::uint64_t, int>>> IntegerValues(int count,
                                                                        const std::function<std::string(int)>& text)
{
    constexpr int kMaxDigits = 19;   // below 2^64
    std::vector<std::pair<std::uint64_t, int>> keyed;
    keyed.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; i++) {
        std::uint64_t value = 0;
        int digits = 0;
        for (char ch : text(i)) {
            // Zeros are skipped only until the first other digit: "007.050" gives 7050 with four
            // digits counted.
            if (ch < '0' || ch > '9' || (ch == '0' && digits == 0))
                continue;
            // One longer text gives up the values for the whole column, because keys of two kinds
            // could not be sorted together. The caller then falls back to digit strings.
            if (++digits > kMaxDigits)
                return std::nullopt;
            value = value * 10 + std::uint64_t(ch - '0');
        }
        keyed.emplace_back(value, i);
    }
    return keyed;
}

} // namespace

// Compared as digit strings: no overflow however long the number.
IntegerKey IntegerSortKey(std::string_view text)
{
    // The pair compares the digit count first, so "99" (2 digits) comes before "100" (3 digits),
    // and equal counts are settled digit by digit. This holds only because leading zeros are
    // dropped. A text without digits gets the same key as "0".
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9' && !(ch == '0' && digits.empty()))
            digits += ch;
    const std::size_t size = digits.size();
    return {size, std::move(digits)};
}

double DecimalSortKey(std::string_view text)
{
    // Dots, signs and blanks drop out and the comma becomes the point, so "1.234,5" is handed on
    // as "1234.5". A text without digits reads as 0.
    std::string number;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            number += ch;
        else if (ch == ',')
            number += '.';
    }
    return std::strtod(number.c_str(), nullptr);
}

int CompareIntegerText(std::string_view a, std::string_view b)
{
    return Order(IntegerSortKey(a), IntegerSortKey(b));
}

int CompareDecimalText(std::string_view a, std::string_view b)
{
    return Order(DecimalSortKey(a), DecimalSortKey(b));
}

int CompareCellInteger(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    // A null cell on either side gives 0 before any text is read.
    return a && b ? CompareIntegerText(a->GetText(), b->GetText()) : 0;
}

int CompareCellDecimal(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    return a && b ? CompareDecimalText(a->GetText(), b->GetText()) : 0;
}

long long ReadLeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    bool negative = false;
    // One sign at most is consumed, so "--5" stops at the second sign and reads as 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // The limit is tested before multiplying, so value * 10 + 9 still fits. Once the value is
    // LLONG_MAX it stays above the limit, and further digits leave it there. Its negation fits
    // too.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

int CompareNumberText(std::string_view a, std::string_view b)
{
    return Order(ReadLeadingNumber(a), ReadLeadingNumber(b));
}

std::optional<TextOrder> TextOrderOf(CellCompare compare)
{
    // The function's address decides, so a different function that happens to order alike still
    // gives no order.
    if (compare == &GridModel::CompareCellText)
        return TextOrder::Bytes;
    if (compare == &GridModel::CompareCellNumbers)
        return TextOrder::Number;
    if (compare == &CompareCellInteger)
        return TextOrder::Integer;
    if (compare == &CompareCellDecimal)
        return TextOrder::Decimal;
    return std::nullopt;
}

std::vector<int> SortedTextOrder(int count, TextOrder order, bool ascending,
                                 const std::function<std::string(int)>& text)
{
    switch (order) {
    case TextOrder::Number:
        return OrderByKeys(count, ascending, text, ReadLeadingNumber);
    case TextOrder::Integer:
        // Plain integers are tried first as the cheaper keys. Both branches give the same order,
        // since a number with more significant digits is also the larger one.
        if (auto values = IntegerValues(count, text))
            return OrderOfKeys(*values, ascending);
        return OrderByKeys(count, ascending, text, IntegerSortKey);
    case TextOrder::Decimal:
        return OrderByKeys(count, ascending, text, DecimalSortKey);
    case TextOrder::Bytes:
        break;
    }
    // Whole texts are their own keys here and compare byte by byte, so upper and lower case
    // differ.
    return OrderByKeys(count, ascending, text, [](std::string t) { return t; });
}

int CompareTexts(TextOrder order, std::string_view a, std::string_view b)
{
    switch (order) {
    case TextOrder::Number:
        return CompareNumberText(a, b);
    case TextOrder::Integer:
        return CompareIntegerText(a, b);
    case TextOrder::Decimal:
        return CompareDecimalText(a, b);
    case TextOrder::Bytes:
        break;
    }
    return Order(a, b);
}

CellCompare CellCompareOf(TextOrder order)
{
    // The inverse of TextOrderOf: passing the result back there returns the same order.
    switch (order) {
    case TextOrder::Number:
        return &GridModel::CompareCellNumbers;
    case TextOrder::Integer:
        return &CompareCellInteger;
    case TextOrder::Decimal:
        return &CompareCellDecimal;
    case TextOrder::Bytes:
        break;
    }
    return &GridModel::CompareCellText;
}

bool SortAscending(int direction, int column, int lastColumn, bool lastAscending)
{
    // A heading click on column 2 after an ascending sort of column 2 gives descending. Another
    // column, or a last sort that was descending, gives ascending.
    if (direction < 0)
        return !(column == lastColumn && lastAscending);
    return direction != 0;
}

} // namespace talvoro
