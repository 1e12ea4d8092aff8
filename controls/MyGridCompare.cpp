#include "controls/MyGridCompare.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace talvoro {

namespace {

// Compared as digit strings: no overflow however long the number.
std::string Digits(std::string_view text)
{
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9')
            digits += ch;
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

double Decimal(std::string_view text)
{
    std::string number;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            number += ch;
        else if (ch == ',')
            number += '.';
    }
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

int CompareIntegerText(std::string_view a, std::string_view b)
{
    const std::string x = Digits(a);
    const std::string y = Digits(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int result = x.compare(y);
    return (result > 0) - (result < 0);
}

int CompareDecimalText(std::string_view a, std::string_view b)
{
    const double x = Decimal(a);
    const double y = Decimal(b);
    return (x > y) - (x < y);
}

int CompareCellInteger(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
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
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

int CompareNumberText(std::string_view a, std::string_view b)
{
    const long long x = ReadLeadingNumber(a);
    const long long y = ReadLeadingNumber(b);
    return (x > y) - (x < y);
}

bool SortAscending(int direction, int column, int lastColumn, bool lastAscending)
{
    if (direction < 0)
        return !(column == lastColumn && lastAscending);
    return direction != 0;
}

} // namespace talvoro
