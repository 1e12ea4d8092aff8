#pragma once
// Copied-data commands: another program hands a CI-V command body as
// hexadecimal text under identifier 109; the body goes to the radio framed
// as FE FE, address, E0, body, FD.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvoro {

constexpr unsigned kCopyDataCommand = 109;
constexpr std::size_t kCopyDataMinDigits = 2;
constexpr std::size_t kCopyDataMaxDigits = 254;

// The body of a copied-data command: 2 to 254 hexadecimal digits of either
// case, even in count, nothing else (no blanks, no zero byte). Nothing for
// another identifier or malformed text.
std::optional<std::vector<std::uint8_t>> ParseCopyData(unsigned id, const std::string& hex);

} // namespace talvoro
