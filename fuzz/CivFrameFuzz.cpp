// libFuzzer target: arbitrary bytes from the serial line go through the frame
// collector, and every frame it hands on (and the raw input itself) through the
// frame decoders and the engine's routing, as the receive path does.
#include "link/CivFrame.h"
#include "link/FrameCollector.h"
#include "link/GestCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace talvoro;

void Decode(const std::uint8_t* frame, int length)
{
    if (length <= 0)
        return;
    IsCivFrame(frame, length);
    if (length <= kCivMaxFrame)
        BcdToInt(frame, length);
    DecodeFrequency(frame, length);
    std::int64_t lower = 0, upper = 0;
    if (DecodeBandEdges(frame, length, lower, upper) && (lower < 0 || upper < 0))
        std::abort();
    DecodeOffset(frame, length);
    const int level = DecodeSMeter(frame, length);
    if (level > 299)
        std::abort();
    if (length >= 7)
        BcdToChannel(frame[5], frame[6]);
    CivHex(frame, length);
}

CGestCommand& Engine()
{
    static CGestCommand* engine = [] {
        auto* e = new CGestCommand;
        e->Configure(nullptr, nullptr, 0, 200, 200, 0x58, nullptr, false);
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CGestCommand& engine = Engine();
    static CFrameCollector collector;
    collector.Reset();
    collector.SetHandler([&engine](const std::uint8_t* frame, int length, int slot) {
        if (length < 0 || length > CFrameCollector::kSlotSize || slot < 0 || slot >= CFrameCollector::kSlots)
            std::abort();
        Decode(frame, length);
        if (length > 0)
            engine.RouteReceivedFrame(frame, length);
    });
    collector.Feed(data, size);
    Decode(data, static_cast<int>(size < 4096 ? size : 4096));

    // Drain what routing queued, as the main window does.
    std::uint8_t buffer[1024];
    while (engine.Data().GetCount() > 0) {
        int length = sizeof buffer;
        if (!engine.PopDataFrame(buffer, length) || length < 0 || length > kCivMaxFrame)
            std::abort();
    }
    return 0;
}
