#pragma once
// Texts cross between the logic (8-bit bytes) and the widgets here: a text is
// read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252; what the
// user types goes back as UTF-8 (settings, paths), or as Windows-1252 when it
// goes into a data file; a text left as it was shown goes back as the bytes
// it was read from.

#include <QString>

#include <string>
#include <string_view>

namespace talvoro {

QString DecodeText(std::string_view bytes);
std::string EncodeText(const QString& text);
// The original bytes when text is what they decode to, else text as UTF-8.
std::string EncodeText(const QString& text, std::string_view original);

// Text typed for a data file: Windows-1252 bytes (with original, its bytes
// when text is what they decode to). A character Windows-1252 cannot hold
// becomes '?'; the data files' edits refuse such characters as typed.
std::string EncodeDataText(const QString& text, std::string_view original = {});
// The first character of text that Windows-1252 cannot hold (a surrogate
// pair whole), or an empty text when it holds them all.
QString FirstNonDataCharacter(const QString& text);

} // namespace talvoro
