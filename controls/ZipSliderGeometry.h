#pragma once
// Geometry of the skinned slider: where the thumb stands for a position, how
// the channel picture is stretched, and how the range labels are grouped.

#include "core/Rect.h"

#include <string>

namespace talvoro {

// The thumb's rectangle for `pos`; its centre travels from 13 pixels inside
// one end to 14 pixels inside the other. An empty range puts it at the start.
Rect ZipThumbRect(const Rect& client, int min, int max, int pos, int thumbWidth, int thumbHeight,
                  bool vertical);
// The position whose thumb centre lies nearest `coord` (x, or y when vertical).
int ZipPosFromCoord(const Rect& client, int min, int max, int coord, bool vertical);
// Where the channel picture of height `channelHeight` is stretched.
Rect ZipChannelRect(const Rect& client, int thumbWidth, int channelHeight);
// "7000000" -> "7.000.000"; texts of three characters or fewer stay.
std::string FormatThousands(const std::string& text);

} // namespace talvoro
