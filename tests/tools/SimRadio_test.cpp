/*
 * Checks a simulated radio that takes whole CI-V frames and hands back its answers as frames. Many
 * tests go through Ask, which wraps a request body in a frame from E0, checks the header and end
 * byte of the answer and returns the answer's body; tests of addressing and framing call
 * HandleFrame themselves. State, Channel and Frequency then show what a command left behind in the
 * radio, apart from what it answered. Requests inside a test depend on their order, because the
 * chosen VFO, memory mode and the selected channel carry over from one to the next.
 */
#include "tools/SimRadio.h"

#include "tools/SimTestHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace talvoro {
namespace {

using test::Hex;
using test::ToHex;

// The body of a request to radio 58 from E0 -> the body of the one answer ("" none).
std::string Ask(SimRadio& radio, const std::string& body, std::uint8_t address = 0x58)
{
    // The body goes in as hex text, so "03" becomes FE FE 58 E0 03 FD.
    const auto frame = Hex(fmt::format("FE FE {:02X} E0 {} FD", address, body));
    const auto answers = radio.HandleFrame(frame);
    if (answers.empty())
        return "";
    // These are EXPECT and not ASSERT checks because a fatal assertion returns without a value,
    // which a function returning a string can't do. A bad header is therefore reported and the
    // text still handed back.
    EXPECT_EQ(answers.size(), 1u);
    const SimBytes& a = answers.front();
    const auto head = fmt::format("FE FE E0 {:02X} ", address);
    const std::string text = ToHex(a);
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(a.back(), 0xFD);
    // Cuts the header and the closing " FD". For FE FE E0 58 FB FD the text has 17 characters and
    // the head 12, so 17 - 12 - 3 = 2 remain: "FB".
    return text.substr(head.size(), text.size() - head.size() - 3);
}

// Both texts are bodies, without addresses or the final FD. An empty answer means that no frame
// came back, which differs from the refusal FA.
struct Case {
    const char* request;
    const char* answer;
};

TEST(SimRadio, AnswersEveryCommandOfTheTable)
{
    // Frequencies are BCD with the lowest byte first: 00 00 25 14 00 read backwards is 00 14 25 00
    // 00, or 14,250,000 Hz. The answer to 02 holds two band edges around 2D, 30 kHz and 470 MHz,
    // which is why 0 Hz and 500 MHz are refused below. The offset read by 0C counts in hundreds of
    // Hz, so 00 60 00 is 6000 x 100 = 600 kHz.
    const Case cases[] = {
        {"03", "03 00 00 25 14 00"},
        {"04", "04 01 01"},
        {"02", "02 00 00 03 00 00 2D 00 00 00 70 04"},
        {"0C", "0C 00 60 00"},
        {"11", "11 00"},
        {"15 01", "15 01 00"},
        {"15 02", "15 02 01 20"},
        {"16 02", "16 02 00"},
        {"16 12", "16 12 01"},
        {"16 47", "16 47 00"},
        {"19 00", "19 00 58"},
        {"0F", "0F 00"},
        // settings
        {"05 00 00 10 07 00", "FB"},
        {"06 03 02", "FB"},
        {"06 05", "FB"},
        {"07", "FB"},
        {"07 00", "FB"},
        {"07 01", "FB"},
        {"07 A0", "FB"},
        {"07 B0", "FB"},
        {"08 00 12", "FB"},
        {"08 01 01", "FB"},
        {"0D 00 50 00", "FB"},
        {"0E 00", "FB"},
        {"0E 01", "FB"},
        {"0F 00", "FB"},
        {"0F 01", "FB"},
        {"0F 10", "FB"},
        {"0F 11", "FB"},
        {"0F 12", "FB"},
        {"10 05", "FB"},
        {"11 00", "FB"},
        {"11 20", "FB"},
        {"16 02 01", "FB"},
        {"16 12 02", "FB"},
        {"16 40 01", "FB"},
        {"16 41 01", "FB"},
        {"16 44 01", "FB"},
        // refused: unknown commands and bad data
        {"1A 00", "FA"},
        {"03 00", "FA"},
        {"05 00 00 00 00 00", "FA"},      // 0 Hz: below the lower band edge
        {"05 00 00 00 00 05", "FA"},      // 500 MHz: above the upper one
        {"05 0A 00 25 14 00", "FA"},      // not BCD
        {"05 00 00 25 14", "FA"},         // one byte short
        {"06 07 01", "FA"},
        {"06 01 03", "FA"},
        {"07 C0", "FA"},
        {"08 00 00", "FA"},
        {"08 01 02", "FA"},
        {"08 00 1A", "FA"},
        {"08 00", "FA"},
        {"09 00", "FA"},
        {"0B", "FA"},                     // clear needs memory mode
        {"0D 0F 00 00", "FA"},
        {"0E 02", "FA"},
        {"0F 02", "FA"},
        {"10 1A", "FA"},
        {"11 10", "FA"},
        {"15 03", "FA"},
        {"16 30 01", "FA"},
        {"16 12 00", "FA"},
        {"16 02 02", "FA"},
        {"16 02 01 00", "FA"},
        {"19 01", "FA"},
        // transfer commands 00 and 01 are taken without an answer
        {"00 00 00 25 14 00", ""},
        {"01 01 01", ""},
    };
    // A new radio for every row keeps the settings of one row from changing the answer of the
    // next, so rows can be added or moved freely.
    for (const Case& c : cases) {
        SimRadio radio;
        // Meter and squelch otherwise change with time. Fixed at 120 and closed, they give the
        // rows 15 02 -> 01 20 and 15 01 -> 00 one possible answer.
        radio.SetSMeter(120);
        radio.SetSquelchOpen(0);
        EXPECT_EQ(Ask(radio, c.request), c.answer) << "request " << c.request;
    }
}

// Silence and refusal are different results: a frame that is misaddressed or malformed gets
// nothing, while one that reaches the radio without a usable command gets FA.
TEST(SimRadio, FramesNotForTheRadioGetNoAnswer)
{
    SimRadio radio;
    for (const char* frame : {
             "FE FE 5E E0 03 FD",      // another radio
             "FE FE 58 58 03 FD",      // its own source
             "FE FE 58 E0 03",         // no FD
             "FE 58 E0 03 FD",         // one FE
             "FE FE 58 E0",            // cut short
             "FD", ""}) {
        EXPECT_TRUE(radio.HandleFrame(Hex(frame)).empty()) << frame;
    }
    // Properly addressed and closed but with no command byte at all: the radio refuses it instead
    // of ignoring it.
    EXPECT_EQ(ToHex(radio.HandleFrame(Hex("FE FE 58 E0 FD")).at(0)), "FE FE E0 58 FA FD");
    // The pointer overload must look at the pointer before the length, as the 6 here promises
    // bytes that do not exist.
    EXPECT_TRUE(radio.HandleFrame(nullptr, 6).empty());
    // Five bytes padded with zeros to 300 plus the FD make 301. The frame begins and ends
    // correctly, so only its length can be the reason for the silence.
    SimBytes overlong = Hex("FE FE 58 E0 03");
    overlong.resize(300, 0x00);
    overlong.push_back(0xFD);
    EXPECT_TRUE(radio.HandleFrame(overlong).empty());
}

TEST(SimRadio, AnswersGoBackToTheSender)
{
    SimRadio radio;
    // The sender here is E1 instead of the usual E0, so an answer address fixed at E0 would fail.
    EXPECT_EQ(ToHex(radio.HandleFrame(Hex("FE FE 58 E1 03 FD")).at(0)), "FE FE E1 58 03 00 00 25 14 00 FD");
}

// Since no answer comes back for address 00, the effect has to be read from the radio itself.
TEST(SimRadio, BroadcastAddressIsObeyedWithoutAnswer)
{
    SimRadio radio;
    EXPECT_TRUE(radio.HandleFrame(Hex("FE FE 00 E0 05 00 00 10 07 00 FD")).empty());
    EXPECT_EQ(radio.Frequency(), 7'100'000u);
    EXPECT_TRUE(radio.HandleFrame(Hex("FE FE 00 E0 06 03 02 FD")).empty());
    EXPECT_EQ(radio.State().vfoA.mode, 0x03);
    // The radio's own announcements go to address 00 and use the transfer commands 00 and 01 where
    // a read would use 03 and 04. The data bytes are laid out the same way.
    EXPECT_EQ(ToHex(radio.FrequencyBroadcast()), "FE FE 00 58 00 00 00 10 07 00 FD");
    EXPECT_EQ(ToHex(radio.ModeBroadcast()), "FE FE 00 58 01 03 02 FD");
}

TEST(SimRadio, SettingsChangeWhatIsReadBack)
{
    SimRadio radio;
    Ask(radio, "05 00 00 10 07 00");
    Ask(radio, "06 03 02");
    EXPECT_EQ(Ask(radio, "03"), "03 00 00 10 07 00");
    EXPECT_EQ(Ask(radio, "04"), "04 03 02");

    // Choosing VFO B must bring up B's own frequency and not the 7.100 MHz just set on A.
    Ask(radio, "07 01");  // VFO B holds 7.050 LSB
    EXPECT_EQ(Ask(radio, "03"), "03 00 00 05 07 00");
    EXPECT_EQ(radio.State().vfo, 1);
    Ask(radio, "07 A0");  // A = B: the shown VFO copied into the other
    EXPECT_EQ(radio.State().vfoA, radio.State().vfoB);
    // After A0 both VFOs hold 7.050 MHz. A is then retuned to 14.250 so that the two differ;
    // without that the exchange below would change nothing that can be seen.
    Ask(radio, "07 00");
    Ask(radio, "05 00 00 25 14 00");
    // A held 14.250 and B 7.050, so afterwards the shown VFO A reads 7.050 and B holds 14.250.
    Ask(radio, "07 B0");  // exchange
    EXPECT_EQ(Ask(radio, "03"), "03 00 00 05 07 00");
    EXPECT_EQ(radio.State().vfoB.frequency, 14'250'000u);

    Ask(radio, "0F 01");
    Ask(radio, "0F 12");
    // Three BCD bytes, lowest first, in steps of 100 Hz: 00 50 00 is 5000, so the offset becomes
    // 500,000 Hz.
    Ask(radio, "0D 00 50 00");
    Ask(radio, "11 20");
    Ask(radio, "16 46 01");
    Ask(radio, "16 12 02");
    const SimRadioState s = radio.State();
    EXPECT_TRUE(s.split);
    EXPECT_EQ(s.duplex, 2);
    EXPECT_EQ(s.offset, 500'000u);
    EXPECT_TRUE(s.attenuator);
    EXPECT_EQ(s.functions.at(0x46), 1);
    EXPECT_EQ(Ask(radio, "0C"), "0C 00 50 00");
    EXPECT_EQ(Ask(radio, "11"), "11 20");
    EXPECT_EQ(Ask(radio, "16 46"), "16 46 01");
    EXPECT_EQ(Ask(radio, "16 12"), "16 12 02");
    // Two settings and two reads were sent with command 16; both kinds are counted.
    EXPECT_EQ(radio.CommandCount(0x16), 4);
}

TEST(SimRadio, MemoryChannelsSomeBlank)
{
    SimRadio radio;
    // The later parts of this test need blank and filled channels side by side, so neither count
    // may be zero.
    int blank = 0;
    for (int n = 1; n <= SimRadio::kChannels; ++n)
        blank += radio.Channel(n).blank ? 1 : 0;
    EXPECT_GT(blank, 0);
    EXPECT_LT(blank, SimRadio::kChannels);

    // Reading a channel the way the program does: memory mode, select, memory to VFO, read.
    Ask(radio, "07 00");
    // A bare 08 enters memory mode, while 08 with two BCD digits pairs selects a channel. From
    // here 03 reads the channel and no longer the VFO.
    EXPECT_EQ(Ask(radio, "08"), "FB");
    EXPECT_EQ(Ask(radio, "08 00 01"), "FB");
    EXPECT_EQ(Ask(radio, "03"), "03 00 00 50 45 01");
    // 0A copies the channel into the VFO and leaves memory mode as well. The same 145.500 MHz is
    // read before and after, first from the channel and then from the VFO.
    EXPECT_EQ(Ask(radio, "0A"), "FB");
    EXPECT_FALSE(radio.State().memoryMode);
    EXPECT_EQ(Ask(radio, "03"), "03 00 00 50 45 01");
    EXPECT_EQ(Ask(radio, "04"), "04 05 01");

    // A blank channel: no frequency, no mode, nothing to copy or tune.
    ASSERT_TRUE(radio.Channel(6).blank);
    Ask(radio, "08");
    // Selecting a blank channel succeeds; the blank shows only in the reads that follow, as FF
    // bytes that are not valid BCD.
    EXPECT_EQ(Ask(radio, "08 00 06"), "FB");
    EXPECT_EQ(Ask(radio, "03"), "03 FF FF FF FF FF");
    EXPECT_EQ(Ask(radio, "04"), "04 FF FF");
    EXPECT_EQ(Ask(radio, "0A"), "FA");
    EXPECT_EQ(Ask(radio, "05 00 00 25 14 00"), "FA");
    EXPECT_EQ(radio.Frequency(), 0u);

    // Writing: VFOs set, then 09 stores both VFOs and split in the selected channel.
    Ask(radio, "07 00");
    Ask(radio, "05 00 00 60 45 01");
    Ask(radio, "06 05 01");
    Ask(radio, "07 01");
    Ask(radio, "05 00 00 00 45 01");
    // Back to VFO A before storing, so that A is the shown VFO with 145.600 MHz and B the other
    // with 145.000 MHz.
    Ask(radio, "07 00");
    Ask(radio, "0F 01");
    EXPECT_EQ(Ask(radio, "09"), "FB");
    const SimMemoryChannel written = radio.Channel(6);
    EXPECT_FALSE(written.blank);
    EXPECT_EQ(written.a.frequency, 145'600'000u);
    EXPECT_EQ(written.b.frequency, 145'000'000u);
    EXPECT_TRUE(written.split);

    // Clearing: memory mode, then 0B.
    Ask(radio, "08");
    Ask(radio, "08 00 06");
    EXPECT_EQ(Ask(radio, "0B"), "FB");
    EXPECT_TRUE(radio.Channel(6).blank);
}

// Runs the same steps for four ways a radio may treat 0A on a blank channel: two refuse it and
// stay in memory mode, two accept it and leave both VFOs without a frequency.
TEST(SimRadio, MemoryToVfoOnABlankChannelIsRefusedOrTakenAsSet)
{
    struct BlankCase {
        SimBlankChannel answer;
        const char* recall;      // the answer to 0A
        const char* frequency;   // then the frequency read (in memory mode when refused, else on either VFO)
        const char* mode;
    };
    const BlankCase cases[] = {
        {SimBlankChannel::RefusedReadsFF, "FA", "03 FF FF FF FF FF", "04 FF FF"},
        {SimBlankChannel::RefusedReadsPrevious, "FA", "03 00 40 07 14 00", "04 01 01"},   // channel 3's
        {SimBlankChannel::TakenReadsFF, "FB", "03 FF FF FF FF FF", "04 FF FF"},
        {SimBlankChannel::TakenReadsZero, "FB", "03 00 00 00 00 00", "04 FF FF"},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.recall + std::string(" ") + c.frequency);
        SimRadio radio;
        radio.SetBlankChannelAnswer(c.answer);
        ASSERT_TRUE(radio.Channel(6).blank);
        // Taken before any request, so the refusing cases can prove that neither VFO was touched.
        const SimRadioState before = radio.State();
        Ask(radio, "07 00");
        Ask(radio, "08");
        // Channel 3 is selected first to give the second case something to repeat: 00 40 07 14 00
        // is its 14.074 MHz, still read after the move to channel 6.
        Ask(radio, "08 00 03");
        EXPECT_EQ(Ask(radio, "08 00 06"), "FB");
        EXPECT_EQ(Ask(radio, "0A"), c.recall);
        EXPECT_EQ(Ask(radio, "03"), c.frequency);
        EXPECT_EQ(Ask(radio, "04"), c.mode);
        if (std::string(c.recall) == "FA") {
            EXPECT_TRUE(radio.State().memoryMode);
            EXPECT_EQ(radio.State().vfoA, before.vfoA);
            EXPECT_EQ(radio.State().vfoB, before.vfoB);
            continue;
        }
        EXPECT_FALSE(radio.State().memoryMode);
        // The blank must have reached both VFOs, so the other one is read too.
        Ask(radio, "07 01");
        EXPECT_EQ(Ask(radio, "03"), c.frequency);
        EXPECT_EQ(Ask(radio, "04"), c.mode);
        // Whether the protocol shows FF or zeros, the radio itself reports a blank as 0 Hz.
        EXPECT_EQ(radio.Frequency(), 0u);
        // Tuned, a VFO holds a frequency again.
        EXPECT_EQ(Ask(radio, "05 00 00 50 45 01"), "FB");
        EXPECT_EQ(Ask(radio, "06 05 01"), "FB");
        EXPECT_EQ(Ask(radio, "03"), "03 00 00 50 45 01");
        EXPECT_EQ(Ask(radio, "04"), "04 05 01");
        // Only VFO B was tuned, so A must still read as blank.
        Ask(radio, "07 00");
        EXPECT_EQ(Ask(radio, "03"), c.frequency);
        EXPECT_TRUE(radio.Channel(6).blank);   // the channel itself stays blank
    }
}

TEST(SimRadio, ModelsWithoutTheExtensionsRefuseThem)
{
    // At address 4E the radio has no commands 15 and 16, yet frequency reads still work, and it no
    // longer reacts to frames for 58.
    SimRadio radio(0x4E);
    EXPECT_FALSE(radio.HasExtensions());
    EXPECT_EQ(Ask(radio, "19 00", 0x4E), "19 00 4E");
    EXPECT_EQ(Ask(radio, "15 02", 0x4E), "FA");
    EXPECT_EQ(Ask(radio, "16 02", 0x4E), "FA");
    EXPECT_EQ(Ask(radio, "03", 0x4E), "03 00 00 25 14 00");
    EXPECT_TRUE(radio.HandleFrame(Hex("FE FE 58 E0 03 FD")).empty());
}

TEST(SimRadio, SMeterAndSquelchChangeOverTime)
{
    SimRadio radio;
    const int first = radio.SMeter();
    int now = first;
    // The loop ends at the first change. The 20 seconds are only an upper limit that keeps a meter
    // that never moves from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (now == first && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = radio.SMeter();
    }
    EXPECT_NE(now, first);
    EXPECT_GE(now, SimRadio::kSMeterS0);   // never under S0 while receiving
    EXPECT_LE(now, 255);
    // Transmitting forces the meter to 0, below the S0 floor that holds while receiving, and the
    // floor applies again afterwards.
    radio.SetTransmit(true);
    EXPECT_EQ(radio.SMeter(), 0);
    radio.SetTransmit(false);
    EXPECT_GE(radio.SMeter(), SimRadio::kSMeterS0);
    radio.SetSMeter(30);
    EXPECT_FALSE(radio.SquelchOpen());
    radio.SetSMeter(200);
    EXPECT_TRUE(radio.SquelchOpen());
    // With the meter still at 200, which had opened the squelch, a set value of 0 wins over the
    // meter and leaves the reading alone.
    radio.SetSquelchOpen(0);
    EXPECT_FALSE(radio.SquelchOpen());
    EXPECT_EQ(Ask(radio, "15 02"), "15 02 02 00");
}

// Any byte soup from the program: no crash, and every answer is a well-formed frame.
TEST(SimRadio, SurvivesArbitraryFrames)
{
    // One radio takes all the frames, so odd combinations of mode, channel and VFO build up along
    // the way. The fixed seed repeats the same sequence on every run.
    SimRadio radio;
    std::mt19937 random(706);
    for (int i = 0; i < 20000; ++i) {
        SimBytes frame{0xFE, 0xFE, 0x58, 0xE0};
        // About one frame in twelve gets up to 299 extra bytes to pass the length limit; the
        // others get 0 to 7, the size of ordinary requests.
        const std::size_t extra = random() % 12 == 0 ? random() % 300 : random() % 8;
        for (std::size_t k = 0; k < extra; ++k)
            frame.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 0x20 : random()));
        frame.push_back(0xFD);
        // Some frames are cut at a random length, possibly to nothing, so headers and end bytes go
        // missing too.
        if (random() % 16 == 0)
            frame.resize(random() % frame.size());
        for (const SimBytes& a : radio.HandleFrame(frame)) {
            // Six bytes is the shortest answer there is: two FE, two addresses, one code and FD.
            ASSERT_GE(a.size(), 6u);
            ASSERT_LE(a.size(), SimRadio::kMaxFrame);
            ASSERT_EQ(a[0], 0xFE);
            ASSERT_EQ(a[3], 0x58);
            ASSERT_EQ(a.back(), 0xFD);
        }
    }
}

TEST(SimRadio, SquelchFollowsItsScriptByFrequencyChannelAndTime)
{
    SimRadio radio;
    // An entry with no times holds from the start on; the second one is keyed by channel number 7
    // and covers the first 60,000 ms.
    radio.SetSquelchScript({{14'250'000}, {7, 0, 60'000}, {14'255'000, 60'000}});
    EXPECT_EQ(Ask(radio, "15 01"), "15 01 01");             // 14.250.000, open at any time
    Ask(radio, "05 00 00 55 14 00");
    EXPECT_EQ(Ask(radio, "15 01"), "15 01 00");             // 14.255.000 opens only after a minute
    // The channel is selected before memory mode is entered; the choice is kept and takes effect
    // with the 08 that follows.
    Ask(radio, "08 00 07");
    Ask(radio, "08");
    EXPECT_EQ(Ask(radio, "15 01"), "15 01 01");             // channel 7 in memory mode
    // An empty script takes the entries away again, so the value set next decides.
    radio.SetSquelchScript({});
    radio.SetSquelchOpen(0);
    EXPECT_EQ(Ask(radio, "15 01"), "15 01 00");
}

}  // namespace
}  // namespace talvoro
