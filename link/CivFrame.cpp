/*
 * Finds, classifies and converts CI-V frames without keeping any state. CivStatesSet and
 * CivStatesReported map frames onto the same state bits, so what a command sets can be compared
 * with what a report tells. The remaining functions check reports and convert between numbers and
 * BCD. Frequencies and offsets travel with the least significant pair first and go through
 * ToBcdLsbFirst and BcdToInt; channels and S-meter levels travel most significant first and use
 * BcdToChannel.
 */
#include "link/CivFrame.h"

#include "platform/Text.h"

#include <fmt/format.h>

#include <iterator>

namespace talvoro {

// The index is the mode code, so the order must agree with kCivModeAm, kCivModeFm and kCivModeWfm.
const char* const kCivModeNames[kCivModeCount] = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};

const char* CivModeName(int code)
{
    return code >= 0 && code < kCivModeCount ? kCivModeNames[code] : "";
}

int CivModeCode(std::string_view name)
{
    for (int code = 0; code < kCivModeCount; ++code)
        if (EqualNoCase(name, kCivModeNames[code]))
            return code;
    return -1;
}

std::uint8_t CivFilterByte(bool narrow, int mode)
{
    return narrow && mode != kCivModeWfm ? kCivFilterNarrow : kCivFilterNormal;
}

bool IsCivFrame(const std::uint8_t* bytes, int length)
{
    // The length is tested first because the other tests read bytes 0, 1 and length - 1. Only the
    // ends are checked: FE FE FD passes too.
    return length >= 3 && bytes[0] == kCivPreamble && bytes[1] == kCivPreamble && bytes[length - 1] == kCivEnd;
}

int CivFrameStart(const std::uint8_t* bytes, int length)
{
    // Searching from the end finds the last start. The third test skips a run of FE: in FE FE FE
    // E0 the frame starts at 1, because at 0 the third byte is still FE.
    for (int i = length - 3; i >= 0; --i)
        if (bytes[i] == kCivPreamble && bytes[i + 1] == kCivPreamble && bytes[i + 2] != kCivPreamble)
            return i;
    return 0;
}

bool IsRepeatSafe(const std::uint8_t* frame, int length)
{
    // A second exchange would undo the first. In a six-byte frame position 5 is the closing FD, so
    // a sub-command exists only from seven bytes on.
    return !(length > kCivPosSubCommand + 1 && frame[kCivPosCommand] == CIV_VFO &&
             frame[kCivPosSubCommand] == kCivVfoExchange);
}

namespace {

// The function switches of command 16, in the order of their state bits.
constexpr std::uint8_t kFunctionSubs[] = {kCivPreamp, kCivAgc, kCivNoiseBlanker, kCivNr, kCivAnf,
                                          kCivTone, kCivToneSquelch, kCivCompressor, kCivVox, kCivBreakIn};
// Seven bits come before the function switches and ten switches follow, 17 in all. A new switch in
// the table needs a larger kCivStateBits.
static_assert(7 + std::size(kFunctionSubs) == kCivStateBits);
// A frame of command and sub-command only, and with one data byte.
constexpr int kSubLength = 7;
constexpr int kSubDataLength = 8;

std::uint32_t FunctionState(std::uint8_t sub)
{
    // The table index gives the bit: kCivNr is at index 3, so its state is bit 7 + 3 = 10. A
    // sub-command not in the table counts as kCivStateOther.
    for (std::size_t i = 0; i < std::size(kFunctionSubs); ++i)
        if (kFunctionSubs[i] == sub)
            return kCivStateFirstFunction << i;
    return kCivStateOther;
}

} // namespace

std::uint32_t CivStatesSet(const std::uint8_t* frame, int length)
{
    if (length <= kCivPosCommand + 1)
        return 0;   // the bare frame
    const std::uint8_t sub = length > kCivPosSubCommand + 1 ? frame[kCivPosSubCommand] : 0;
    switch (frame[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_MODE_BROADCAST:
    case CIV_READ_BAND_EDGES:
    case CIV_READ_FREQ:
    case CIV_READ_MODE:
    case CIV_READ_OFFSET:
    case CIV_LEVEL:
    case CIV_TRANSCEIVER_ID:
        return 0;
    case CIV_SET_FREQ:
        return kCivStateFrequency;
    case CIV_SET_MODE:
        return kCivStateMode;
    case CIV_SET_OFFSET:
        return kCivStateOffset;
    case CIV_SPLIT:
        // Command 0F carries both split and duplex direction; sub-commands other than 00 and 01
        // count as duplex.
        return sub == kCivSplitOff || sub == kCivSplitOn ? kCivStateSplit : kCivStateDuplex;
    case CIV_ATTENUATOR:
        // Only a frame with exactly a sub-command sets the attenuator; FF in that place makes it a
        // read.
        return length == kSubLength && sub != kCmdRead ? std::uint32_t{kCivStateAttenuator} : 0;
    case CIV_FUNCTION:
        // Setting a switch takes one data byte. FE FE 58 E0 16 02 01 FD sets the preamp bit, while
        // FF in place of 01 only reads it.
        return length == kSubDataLength && frame[kCivPosSubCommand + 1] != kCmdRead ? FunctionState(sub) : 0;
    case CIV_VFO:
    case CIV_MEMORY_MODE:
    case CIV_MEMORY_TO_VFO:
    case CIV_SCAN:
        return kCivAllStates;
    default:
        // A command not listed above is taken to change something, so it is not mistaken for a
        // read.
        return kCivStateOther;
    }
}

std::uint32_t CivStatesReported(const std::uint8_t* frame, int length)
{
    if (length <= kCivPosCommand + 1)
        return 0;
    switch (frame[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_READ_FREQ:
        return kCivStateFrequency;
    case CIV_MODE_BROADCAST:
    case CIV_READ_MODE:
        return kCivStateMode;
    case CIV_READ_OFFSET:
        return kCivStateOffset;
    case CIV_ATTENUATOR:
        return kCivStateAttenuator;
    case CIV_FUNCTION:
        // An unknown switch comes back as kCivStateOther, which is masked off, so it reports
        // nothing.
        return length == kSubDataLength ? FunctionState(frame[kCivPosSubCommand]) & ~kCivStateOther : 0;
    default:
        return 0;
    }
}

namespace {

// The lengths of the reports: FE FE, two addresses, the command, the data, FD.
constexpr int kFrequencyReportLength = 11;
// Six bytes of every frame are not data, so a length of 11 leaves five data bytes, 8 leaves two
// and 9 leaves three. For squelch and S-meter the sub-command is one of them.
constexpr int kModeReportLength = 8;
constexpr int kOffsetReportLength = 9;
constexpr int kSquelchReportLength = 8;
constexpr int kSMeterReportLength = 9;

bool IsBcd(std::uint8_t byte)
{
    return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

// Tests positions from up to but not including to; an empty range passes.
bool AllOf(const std::uint8_t* frame, int from, int to, bool (*test)(std::uint8_t))
{
    for (int i = from; i < to; ++i)
        if (!test(frame[i]))
            return false;
    return true;
}

} // namespace

bool IsWellFormedReport(const std::uint8_t* frame, int length)
{
    // A frame too short to hold a command is not one of the judged reports, so it passes.
    if (length <= kCivPosCommand)
        return true;
    const int data = kCivPosSubCommand;
    switch (frame[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_READ_FREQ:
        // The bytes must be all BCD or all FF; a mixture fails, since FF is not BCD.
        return length == kFrequencyReportLength &&
               (AllOf(frame, data, length - 1, IsBcd) ||
                AllOf(frame, data, length - 1, [](std::uint8_t b) { return b == 0xFF; }));
    case CIV_MODE_BROADCAST:
    case CIV_READ_MODE:
        return length == kModeReportLength;
    case CIV_READ_OFFSET:
        return length == kOffsetReportLength && AllOf(frame, data, length - 1, IsBcd);
    case CIV_LEVEL:
        if (length <= data + 1)
            return true;
        if (frame[data] == kCivSquelchStatus)
            return length == kSquelchReportLength;
        if (frame[data] == kCivSMeter)
            return length == kSMeterReportLength && AllOf(frame, data + 1, length - 1, IsBcd);
        return true;
    default:
        return true;
    }
}

namespace {

// The largest number that five BCD bytes can hold.
constexpr std::int64_t kMaxTenDigits = 9'999'999'999;

// value as `count` BCD bytes, least significant pair first.
void ToBcdLsbFirst(std::int64_t value, std::uint8_t* out, int count)
{
    // 14250000 in five bytes becomes 00 00 25 14 00. Digits beyond count are dropped, so callers
    // check the range first.
    for (int k = 0; k < count; ++k) {
        const int low = static_cast<int>(value % 10);
        value /= 10;
        const int high = static_cast<int>(value % 10);
        value /= 10;
        out[k] = static_cast<std::uint8_t>((high << 4) | low);
    }
}

} // namespace

std::int64_t FrequencyToBcd(std::int64_t hz, std::int64_t lower, std::int64_t upper, std::uint8_t out[5])
{
    for (int k = 0; k < 5; ++k)
        out[k] = 0;
    // Negative values are refused separately because lower itself may be negative.
    if (hz < lower || hz > upper || hz < 0 || hz > kMaxTenDigits)
        return 0;
    ToBcdLsbFirst(hz, out, 5);
    return hz;
}

std::int64_t BcdToInt(const std::uint8_t* frame, int length)
{
    std::int64_t value = 0;
    int digits = 0;
    // Starts just before the closing FD, where the most significant pair lies. With 00 00 25 14 00
    // at positions 5 to 9 it reads 00 14 25 00 00, which is 14250000.
    for (int pos = length - 2; pos > 4; --pos) {
        for (int nibble : {frame[pos] >> 4, frame[pos] & 0x0F}) {
            if (nibble > 9)
                return value;
            // Eighteen digits always fit in 64 bits, nineteen may not. Leading zeros count as
            // digits too.
            if (++digits > 18)
                return -1;
            value = value * 10 + nibble;
        }
    }
    return value;
}

std::int64_t DecodeFrequency(const std::uint8_t* frame, int frameSize)
{
    // Passes 11 rather than frameSize, so a longer frame is still read at positions 5 to 9 only.
    return frameSize >= 11 ? BcdToInt(frame, 11) : -1;
}

bool DecodeBandEdges(const std::uint8_t* frame, int frameSize, std::int64_t& lower, std::int64_t& upper)
{
    // Seventeen bytes are five of header, two edges of five, the 2D between them and the FD. The
    // length test protects the read of byte 10.
    if (frameSize < 17 || frame[10] != 0x2D)
        return false;
    // Upper edge: bytes 15..11; lower edge: bytes 9..5 (each a 5-byte field
    // ending before the byte at length-1 of a pretend frame).
    upper = BcdToInt(frame + 6, 11);
    lower = BcdToInt(frame, 11);
    return true;
}

bool OffsetToBcd(std::int64_t kHz, std::uint8_t out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (kHz < 0 || kHz > 99'999)   // six digits of 100 Hz
        return false;
    // One kHz is ten units of 100 Hz: 1600 kHz becomes 16000 and is written as 00 60 01.
    ToBcdLsbFirst(kHz * 10, out, 3);
    return true;
}

std::int64_t DecodeOffset(const std::uint8_t* frame, int frameSize)
{
    // The division drops the hundreds of hertz: 16005 units give 1600 kHz.
    return frameSize >= 9 ? BcdToInt(frame, 9) / 10 : -1;
}

bool ChannelToBcd(int channel, std::uint8_t out[2])
{
    out[0] = out[1] = 0;
    if (channel < 0 || channel > 9999)
        return false;
    // Each byte takes two digits, the higher in the upper nibble: channel 1234 becomes 12 34.
    out[0] = static_cast<std::uint8_t>(((channel / 1000) << 4) | (channel / 100 % 10));
    out[1] = static_cast<std::uint8_t>(((channel / 10 % 10) << 4) | (channel % 10));
    return true;
}

int BcdToChannel(std::uint8_t high, std::uint8_t low)
{
    int value = 0;
    // A nibble above 9 ends the number with the digits read so far: 01 2A gives 12.
    for (int nibble : {high >> 4, high & 0x0F, low >> 4, low & 0x0F}) {
        if (nibble > 9)
            return value;
        value = value * 10 + nibble;
    }
    return value;
}

int DecodeSMeter(const std::uint8_t* frame, int frameSize)
{
    if (frameSize < 9 || frame[6] >= 0x03)
        return -1;
    // The level follows the sub-command at positions 6 and 7; bytes 01 20 give 120.
    return BcdToChannel(frame[6], frame[7]);
}

std::string CivHex(const std::uint8_t* bytes, int length)
{
    std::string text;
    // A negative length counts as 0 here; cast to size_t it would ask for an enormous buffer.
    text.reserve(static_cast<std::size_t>(length > 0 ? length : 0) * 2);
    for (int i = 0; i < length; ++i)
        text += fmt::format("{:02X}", bytes[i]);
    return text;
}

} // namespace talvoro
