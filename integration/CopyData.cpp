/*
 * Checks a copied-data command's identifier and text, then turns each pair of digits into one
 * byte, giving up on the first bad digit.
 */
#include "integration/CopyData.h"

namespace talvoro {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ParseCopyData(unsigned id, const std::string& hex)
{
    // The even count checked here keeps hex[i + 1] below inside the text.
    if (id != kCopyDataCommand || hex.size() < kCopyDataMinDigits || hex.size() > kCopyDataMaxDigits
        || hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> body;
    body.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit is the high half: "1A" gives 1 << 4 | 10, which is 26.
        body.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return body;
}

} // namespace talvoro
