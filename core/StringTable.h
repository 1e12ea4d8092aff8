#pragma once
// The program's string table: string id -> English text.

#include <string_view>

namespace talvoro {

// The English text of the id, or nullptr when the table has no such id.
const char* LookupString(unsigned id);

} // namespace talvoro
