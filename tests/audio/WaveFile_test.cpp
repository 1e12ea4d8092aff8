/*
 * Checks the WAV writer and reader against files built byte by byte. Small helpers assemble chunks
 * into a RIFF file, so a test can state the exact bytes it expects or produce a damaged file on
 * purpose. The writer is tested creating files, appending to existing ones and being killed
 * halfway; the reader is tested on the results and on bad input. Open calls return 0 for success
 * and otherwise a code that tells which part of the file was unacceptable.
 */
#include "audio/WaveFile.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads through stream buffer iterators, which do not skip whitespace bytes as formatted input
// would. A file that cannot be opened gives an empty result.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are written out before a
// test opens the file.
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Writes the lowest byte first, as RIFF requires, whatever the host's byte order: 294 becomes 38,
// 1, 0, 0.
void Add32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies exactly four characters, so shorter ids need their padding space, as in "fmt ".
void AddId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// Writes the body's real size unless claimed gives another, which lets a test build a header that
// lies. The pad byte follows the real length and is not counted in the size: a 5-byte body says 5
// but takes 6 bytes.
void AddChunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t claimed = UINT32_MAX)
{
    AddId(b, id);
    Add32(b, claimed == UINT32_MAX ? static_cast<std::uint32_t>(body.size()) : claimed);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
}

Bytes Riff(const Bytes& chunks)
{
    Bytes b;
    AddId(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header but counts "WAVE", hence the 4.
    Add32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    AddId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Cuts the format record to the wanted length, which must not exceed the record. The default of 16
// bytes is the plain PCM layout; 14 makes one too short to accept.
Bytes Fmt(const WaveFormat& f, std::size_t size = 16)
{
    FormatRecord r = MakeFormatRecord(f);
    return Bytes(r.begin(), r.begin() + static_cast<long>(size));
}

TEST(WaveFile, NewFileIsByteExactWithPadAndSampleCount)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/new.wav";
    const WaveFormat format = WaveFormat::Pcm(8000, 16, 1);
    WaveFileWriter writer;
    ASSERT_EQ(writer.Create(path, MakeFormatRecord(format)), 0);
    const Bytes audio = {1, 2, 3, 4, 5};
    ASSERT_TRUE(writer.Write(audio.data(), 5));
    // The header takes 296 bytes. The pad byte is not included yet, because Close adds it.
    EXPECT_EQ(writer.FilePosition(), 296u + 5);
    ASSERT_TRUE(writer.Close());

    const FormatRecord record = MakeFormatRecord(format);
    Bytes expected;
    AddId(expected, "RIFF");
    // Five audio bytes and their pad make 6, less the 8 bytes of the RIFF header: 294.
    Add32(expected, 296 + 6 - 8);
    AddId(expected, "WAVE");
    AddChunk(expected, "fmt ", Bytes(record.begin(), record.end()));
    AddChunk(expected, "fact", {2, 0, 0, 0}); // 5 bytes of 16-bit audio: 2 whole samples
    AddChunk(expected, "data", audio);           // with its pad byte
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(WaveFile, EmptyRecordingIsValidButNotPlayable)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/empty.wav";
    WaveFileWriter writer;
    ASSERT_EQ(writer.Create(path, MakeFormatRecord(WaveFormat{})), 0);
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadAll(path).size(), 296u);
    FormatRecord record{};
    WaveFileReader reader;
    // The file is well formed, but the reader reports a data chunk without audio as 7.
    EXPECT_EQ(reader.Open(path, record), 7);
}

TEST(WaveFile, AppendKeepsTheHeaderAndAddsAfterTheOldAudio)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/log.wav";
    // A file of another layout (16-byte "fmt ", a LIST chunk, no "fact"), odd data.
    Bytes chunks;
    AddChunk(chunks, "fmt ", Fmt(WaveFormat::Pcm(22050, 8, 1)));
    AddChunk(chunks, "LIST", {'x', 'y'});
    // Three bytes bring a pad byte. Appending has to overwrite it, or a zero would sit between 12
    // and 13; the new total of 5 is odd again and gets its own pad.
    AddChunk(chunks, "data", {10, 11, 12});
    WriteAll(path, Riff(chunks));

    // Deliberately unlike the file's format, so the check below proves that OpenAppend replaced
    // it.
    FormatRecord record = MakeFormatRecord(WaveFormat::Pcm(48000, 16, 2));
    WaveFileWriter writer;
    ASSERT_EQ(writer.OpenAppend(path, record), 0);
    EXPECT_EQ(ReadFormat(record.data()), WaveFormat::Pcm(22050, 8, 1)); // the file's format becomes current
    // The file supplies 16 format bytes; the rest of the record must be cleared, not left from the
    // earlier format.
    EXPECT_TRUE(std::all_of(record.begin() + 16, record.end(), [](std::uint8_t b) { return b == 0; }));
    const Bytes more = {13, 14};
    ASSERT_TRUE(writer.Write(more.data(), 2));
    ASSERT_TRUE(writer.Close());

    Bytes expected;
    AddChunk(expected, "fmt ", Fmt(WaveFormat::Pcm(22050, 8, 1)));
    AddChunk(expected, "LIST", {'x', 'y'});
    AddChunk(expected, "data", {10, 11, 12, 13, 14});
    EXPECT_EQ(ReadAll(path), Riff(expected));

    WaveFileReader reader;
    ASSERT_EQ(reader.Open(path, record), 0);
    Bytes got(10);
    // Shrinks the buffer to the count actually read, so the comparison also checks the length.
    got.resize(reader.Read(got.data(), 10));
    EXPECT_EQ(got, (Bytes{10, 11, 12, 13, 14}));
}

TEST(WaveFile, BadFilesGiveTheirCodes)
{
    test::TempFolder folder;
    const WaveFormat pcm = WaveFormat::Pcm(8000, 8, 1);
    WaveFormat noAlign = pcm;
    noAlign.nBlockAlign = 0;
    WaveFormat gsm = pcm;
    gsm.wFormatTag = 0x31;
    auto file = [](std::initializer_list<std::pair<const char*, Bytes>> chunks) {
        Bytes b;
        for (const auto& [id, body] : chunks)
            AddChunk(b, id, body);
        return Riff(b);
    };
    Bytes truncatedHeader = file({{"fmt ", Fmt(pcm)}, {"data", {1, 2}}});
    // Eight bytes end the file before its "WAVE" mark.
    truncatedHeader.resize(8);
    // The format is found, but data is looked for only after it, so this gives the "no data" code
    // 6 and not 3.
    Bytes dataBeforeFmt = file({{"data", {1}}, {"fmt ", Fmt(pcm)}});
    Bytes claimsMore = file({{"fmt ", Fmt(pcm)}});
    // Added after Riff() has computed the outer size, so that size does not cover this chunk, and
    // the file is still accepted.
    AddChunk(claimsMore, "data", {7, 8, 9}, 100000);
    claimsMore.pop_back(); // no pad: the file just ends
    struct Case {
        const char* name;
        Bytes bytes;
        // The two codes differ where reading and appending need different things. Empty data has
        // nothing to play but can be extended (7 and 0); a chunk after the data does not hinder
        // playing but stands where new audio would go (0 and 8).
        int readCode;
        int appendCode;
    } cases[] = {
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 2, 2},
        {"cut header", truncatedHeader, 2, 2},
        {"no fmt", file({{"data", {1, 2}}}), 3, 3},
        {"fmt too large", file({{"fmt ", Bytes(kFormatSize + 2, 1)}, {"data", {1}}}), 4, 4},
        {"fmt short", file({{"fmt ", Fmt(pcm, 14)}, {"data", {1}}}), 5, 5},
        {"block align 0", file({{"fmt ", Fmt(noAlign)}, {"data", {1}}}), 5, 5},
        {"no data", file({{"fmt ", Fmt(pcm)}}), 6, 6},
        {"data before fmt", dataBeforeFmt, 6, 6},
        {"empty data", file({{"fmt ", Fmt(pcm)}, {"data", {}}}), 7, 0},
        {"chunk after data", file({{"fmt ", Fmt(pcm)}, {"data", {1, 2}}, {"LIST", {3, 4}}}), 0, 8},
        {"compressed", file({{"fmt ", Fmt(gsm, 18)}, {"data", {1, 2}}}), 0, 0},
        {"data past the end", claimsMore, 0, 0},
    };
    for (const Case& c : cases) {
        // Rewritten for each case, so what a successful append did to it does not carry over.
        const std::string path = folder.path() + "/bad.wav";
        WriteAll(path, c.bytes);
        FormatRecord record{};
        WaveFileReader reader;
        EXPECT_EQ(reader.Open(path, record), c.readCode) << c.name;
        reader.Close();
        WaveFileWriter writer;
        EXPECT_EQ(writer.OpenAppend(path, record), c.appendCode) << c.name;
        writer.Close();
    }
    FormatRecord record{};
    WaveFileReader reader;
    EXPECT_EQ(reader.Open(folder.path() + "/missing.wav", record), 1);
    WaveFileWriter writer;
    EXPECT_EQ(writer.OpenAppend(folder.path() + "/missing.wav", record), 1);
    EXPECT_EQ(writer.Create(folder.path() + "/no/such/folder.wav", record), 11);
}

TEST(WaveFile, DataPastTheEndReadsWhatTheFileHolds)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/cut.wav";
    Bytes chunks;
    AddChunk(chunks, "fmt ", Fmt(WaveFormat{}));
    AddChunk(chunks, "data", {7, 8, 9}, 100000);
    chunks.pop_back();
    WriteAll(path, Riff(chunks));
    FormatRecord record{};
    WaveFileReader reader;
    ASSERT_EQ(reader.Open(path, record), 0);
    // DataSize repeats the header's claim, while DataAvailable is limited to the 3 bytes present.
    EXPECT_EQ(reader.DataSize(), 100000u);
    EXPECT_EQ(reader.DataAvailable(), 3u);
    // Seeking is held to the audio present: 4 lies beyond its 3 bytes, and the next check tries
    // the byte before it. Offset 1 then leaves 8 and 9 to read.
    EXPECT_FALSE(reader.SeekFile(reader.DataStart() + 4));
    EXPECT_FALSE(reader.SeekFile(reader.DataStart() - 1));
    ASSERT_TRUE(reader.SeekFile(reader.DataStart() + 1));
    Bytes got(100);
    got.resize(reader.Read(got.data(), 100));
    EXPECT_EQ(got, (Bytes{8, 9}));
    EXPECT_EQ(reader.Read(got.data(), 100), 0u);
}

// A recording killed outright still leaves a file that plays what was patched.
TEST(WaveFile, KilledWriterLeavesAPlayableFile)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/killed.wav";
    // The writer runs in a child process because SIGKILL cannot be caught: no destructor and no
    // Close gets to finish the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WaveFileWriter writer;
        if (writer.Create(path, MakeFormatRecord(WaveFormat{})) != 0)
            _exit(1);
        const Bytes block(kAudioBufferSize + 100, 0x55);
        writer.Write(block.data(), static_cast<unsigned>(block.size()));
        ::kill(::getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left by _exit, with 1 for a failed Create or 2 for a failed kill, is caught
    // here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    FormatRecord record{};
    WaveFileReader reader;
    ASSERT_EQ(reader.Open(path, record), 0);
    // The full count is in the header although Close never ran, so Write itself must have updated
    // the sizes.
    EXPECT_EQ(reader.DataSize(), kAudioBufferSize + 100);
    const Bytes bytes = ReadAll(path);
    // Combines the three low bytes of the RIFF size, enough for files under 16 MB.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, static_cast<int>(bytes.size() - 8));
}

} // namespace
} // namespace talvoro
