#pragma once
// A page that keeps its records as text lines (split presets, schedules): the
// whole lines of its hidden list, in list order, as the printed lists read them.

#include <string>
#include <vector>

namespace talvoro {

class RecordListSource {
public:
    virtual ~RecordListSource() = default;
    virtual std::vector<std::string> RecordLines() const = 0;
};

} // namespace talvoro
