#include "panel/SMeterUnits.h"

namespace talvoro {

std::string SMeterText(int sUnits)
{
    // Counted wide enough for any value.
    constexpr std::int64_t kDbPerUnit = 10, kS9Db = 90;
    return sUnits >= 10 ? "S 9+" + std::to_string(sUnits * kDbPerUnit - kS9Db) : "S " + std::to_string(sUnits);
}

} // namespace talvoro
