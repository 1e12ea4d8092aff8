#pragma once
// CI-V frame layout and the small codecs that turn values into frame bytes
// and back. No state, no threads.
//
// Frame: FE FE <destination> <source> <command> [sub-command] [data] FD,
// at most 256 bytes.

#include <cstdint>
#include <string_view>
#include <string>

namespace talvoro {

constexpr std::uint8_t kCivPreamble = 0xFE;
constexpr std::uint8_t kCivEnd = 0xFD;
constexpr std::uint8_t kCivController = 0xE0;   // this program's address
constexpr std::uint8_t kCivBroadcast = 0x00;    // destination of the radio's own broadcasts
constexpr std::uint8_t kCivOk = 0xFB;
constexpr std::uint8_t kCivNg = 0xFA;
constexpr int kCivMaxFrame = 256;

// Positions in a frame.
constexpr int kCivPosDestination = 2;
constexpr int kCivPosSource = 3;
constexpr int kCivPosCommand = 4;
constexpr int kCivPosSubCommand = 5;

// Command bytes the program sends or understands.
enum CivCommand : std::uint8_t {
    CIV_FREQ_BROADCAST = 0x00,
    CIV_MODE_BROADCAST = 0x01,
    CIV_READ_BAND_EDGES = 0x02,
    CIV_READ_FREQ = 0x03,
    CIV_READ_MODE = 0x04,
    CIV_SET_FREQ = 0x05,
    CIV_SET_MODE = 0x06,
    CIV_VFO = 0x07,
    CIV_MEMORY_MODE = 0x08,
    CIV_MEMORY_WRITE = 0x09,
    CIV_MEMORY_TO_VFO = 0x0A,
    CIV_MEMORY_CLEAR = 0x0B,
    CIV_READ_OFFSET = 0x0C,
    CIV_SET_OFFSET = 0x0D,
    CIV_SCAN = 0x0E,
    CIV_SPLIT = 0x0F,
    CIV_STEP = 0x10,
    CIV_ATTENUATOR = 0x11,
    CIV_LEVEL = 0x15,
    CIV_FUNCTION = 0x16,
    CIV_TRANSCEIVER_ID = 0x19,
};

// Sub-commands.
constexpr std::uint8_t kCivVfoA = 0x00, kCivVfoB = 0x01, kCivVfoEqual = 0xA0, kCivVfoExchange = 0xB0;
constexpr std::uint8_t kCivScanStop = 0x00, kCivScanStart = 0x01;
constexpr std::uint8_t kCivSplitOff = 0x00, kCivSplitOn = 0x01, kCivSimplex = 0x10,
                       kCivDuplexMinus = 0x11, kCivDuplexPlus = 0x12;
constexpr std::uint8_t kCivAttOff = 0x00, kCivAttOn = 0x20;
constexpr std::uint8_t kCivSquelchStatus = 0x01, kCivSMeter = 0x02;
constexpr std::uint8_t kCivPreamp = 0x02, kCivAgc = 0x12, kCivNoiseBlanker = 0x22, kCivNr = 0x40,
                       kCivAnf = 0x41, kCivTone = 0x42, kCivToneSquelch = 0x43, kCivCompressor = 0x44,
                       kCivVox = 0x46, kCivBreakIn = 0x47;
constexpr std::uint8_t kCivReadId = 0x00;
// Sub-command of 11, or data of 16, that makes the command a read.
constexpr std::uint8_t kCmdRead = 0xFF;

// Mode codes 0..6 and their names; filter 01 normal, 02 narrow.
constexpr int kCivModeCount = 7;
extern const char* const kCivModeNames[kCivModeCount];
constexpr std::uint8_t kCivModeAm = 0x02, kCivModeFm = 0x05, kCivModeWfm = 0x06;
constexpr std::uint8_t kCivFilterNormal = 0x01, kCivFilterNarrow = 0x02;

// Name of a mode code, or "" when the code is not a mode.
const char* CivModeName(int code);
// Mode code of a mode name (any case), or -1 when the name is none of them.
int CivModeCode(std::string_view name);
// The filter byte of a mode: narrow when asked, but WFM has no narrow filter.
std::uint8_t CivFilterByte(bool narrow, int mode);

// True when bytes 0 and 1 are FE and the last byte is FD.
bool IsCivFrame(const std::uint8_t* bytes, int length);

// Where the frame in bytes starts: at the last FE FE before its addresses, so
// that a run of FE, or a stray start cut short (FE FE E0 58), before it is
// not part of it. 0 when bytes hold no FE FE.
int CivFrameStart(const std::uint8_t* bytes, int length);

// Whether the radio may carry the frame out again with the same effect as
// once: every frame but the exchange of the VFOs (07 B0).
bool IsRepeatSafe(const std::uint8_t* frame, int length);

// The states of the radio that a frame sets or reports, one bit each: the
// frequency, the mode and filter, the duplex offset, the attenuator, split,
// the duplex direction, each function switch of command 16, and one bit for
// whatever else a command sets. A change of VFO or memory sets them all.
enum CivState : std::uint32_t {
    kCivStateFrequency = 1u << 0,
    kCivStateMode = 1u << 1,
    kCivStateOffset = 1u << 2,
    kCivStateAttenuator = 1u << 3,
    kCivStateSplit = 1u << 4,
    kCivStateDuplex = 1u << 5,
    kCivStateOther = 1u << 6,
    kCivStateFirstFunction = 1u << 7,   // then one bit per function switch
};
constexpr int kCivStateBits = 17;
constexpr std::uint32_t kCivAllStates = (1u << kCivStateBits) - 1;
// What a frame sent to the radio sets (0 for a read).
std::uint32_t CivStatesSet(const std::uint8_t* frame, int length);
// What a frame from the radio reports (0 for anything but a report).
std::uint32_t CivStatesReported(const std::uint8_t* frame, int length);

// Whether a frame that reports a frequency (00, 03), a mode (01, 04), an
// offset (0C), the squelch (15 01) or the S-meter (15 02) has that report's
// length and BCD digits (a frequency of FF bytes is a blank channel's);
// frames of other commands are not looked at.
bool IsWellFormedReport(const std::uint8_t* frame, int length);

// Ten decimal digits of hertz into five BCD bytes, least significant pair first.
// Returns the frequency, or 0 (and five zero bytes) when it lies outside
// [lower, upper] or cannot be written in ten digits.
std::int64_t FrequencyToBcd(std::int64_t hz, std::int64_t lower, std::int64_t upper, std::uint8_t out[5]);

// Value of the BCD bytes from position length-2 down to position 5, read as
// decimal digits; a nibble A..F ends the number at that digit (FF.. gives 0).
// The caller holds at least length bytes. -1 when more than 18 digits would
// be read (no such field exists).
std::int64_t BcdToInt(const std::uint8_t* frame, int length);

// Frequency answer (00 or 03): positions 5..9. -1 when the frame is too short.
std::int64_t DecodeFrequency(const std::uint8_t* frame, int frameSize);

// Band-edge answer FE FE E0 <radio> 02 <lower 5> 2D <upper 5> FD. False, and
// the limits untouched, when byte 10 is not 2D or the frame is too short.
bool DecodeBandEdges(const std::uint8_t* frame, int frameSize, std::int64_t& lower, std::int64_t& upper);

// Duplex offset: three BCD bytes, least significant pair first, units of 100 Hz.
// The program works in kHz. Encoding returns false for a value it cannot write.
bool OffsetToBcd(std::int64_t kHz, std::uint8_t out[3]);
// Offset answer 0C <3 BCD> in kHz (the value read divided by 10); -1 when too short.
std::int64_t DecodeOffset(const std::uint8_t* frame, int frameSize);

// Memory channel: two BCD bytes, most significant first. False when out of 0..9999.
bool ChannelToBcd(int channel, std::uint8_t out[2]);
int BcdToChannel(std::uint8_t high, std::uint8_t low);

// S-meter answer 15 02 <hi> <lo>: the two bytes printed "%02X%02X" and read
// as a decimal number (0..255). -1 when the frame is too short or the first
// byte is 03 or more (not a level).
int DecodeSMeter(const std::uint8_t* frame, int frameSize);

// The bytes as "%02X" with nothing between (traffic log, tests).
std::string CivHex(const std::uint8_t* bytes, int length);

} // namespace talvoro
