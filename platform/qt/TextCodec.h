#pragma once
// Texts cross between the logic (8-bit bytes) and the widgets here: a text is
// read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252; what the
// user types goes back as UTF-8.

#include <QString>

#include <string>
#include <string_view>

namespace talvoro {

QString DecodeText(std::string_view bytes);
std::string EncodeText(const QString& text);

} // namespace talvoro
