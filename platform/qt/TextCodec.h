#pragma once
// Texts cross between the logic (8-bit bytes) and the widgets here: a text is
// read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252; what the
// user types goes back as UTF-8, and a text left as it was shown goes back as
// the bytes it was read from.

#include <QString>

#include <string>
#include <string_view>

namespace talvoro {

QString DecodeText(std::string_view bytes);
std::string EncodeText(const QString& text);
// The original bytes when text is what they decode to, else text as UTF-8.
std::string EncodeText(const QString& text, std::string_view original);

} // namespace talvoro
