#include "audio/WaveFile.h"

namespace talvoro {

WaveFileWriter::~WaveFileWriter() { Close(); }
int WaveFileWriter::Create(const std::string&, const FormatRecord&) { return 11; }
int WaveFileWriter::OpenAppend(const std::string&, FormatRecord&) { return 1; }
bool WaveFileWriter::Write(const std::uint8_t*, unsigned) { return false; }
bool WaveFileWriter::PatchSizes() { return false; }
bool WaveFileWriter::Close() { return true; }

WaveFileReader::~WaveFileReader() { Close(); }
int WaveFileReader::Open(const std::string&, FormatRecord&) { return 1; }
void WaveFileReader::Close() {}
bool WaveFileReader::SeekFile(std::uint64_t) { return false; }
unsigned WaveFileReader::Read(std::uint8_t*, unsigned) { return 0; }

} // namespace talvoro
