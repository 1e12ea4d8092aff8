#include "controls/MyGridCompare.h"

#include <cstdlib>
#include <string>

namespace talvoro {

namespace {

// Compared as digit strings: no overflow however long the number.
std::string Digits(const std::string& text)
{
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9')
            digits += ch;
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

double Decimal(const std::string& text)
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

int CompareCellInteger(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    const std::string x = Digits(a->GetText());
    const std::string y = Digits(b->GetText());
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int result = x.compare(y);
    return (result > 0) - (result < 0);
}

int CompareCellDecimal(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    const double x = Decimal(a->GetText());
    const double y = Decimal(b->GetText());
    return (x > y) - (x < y);
}

} // namespace talvoro
