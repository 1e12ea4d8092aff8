#pragma once
// The recorder's file names: the automatic name of a recording, the file
// field as the recorder and the audio settings keep it, and a folder joined
// to a name.

#include <ctime>
#include <string>

namespace talvoro {

inline constexpr const char* kAutoFileName = "AUTO";

// "QEL%y%m%d%H%M%S.WAV" of the given local time.
std::string MakeAutoFileName(const std::tm& local);
// The automatic name of a new recording in the folder: that of the local
// time now, or of the first second after it whose file the folder lacks, so a
// recording never writes over another (two within one second included).
std::string NewAutoFileName(const std::string& folder, std::time_t now);
// The file field says "AUTO" (any case).
bool IsAutoFileName(const std::string& name);
// What the file field keeps of a typed text: empty becomes "AUTO"; a name
// other than "AUTO" without ".wav" or ".WAV" gets ".WAV".
std::string NormaliseFileField(const std::string& text);
// The folder with one path separator before the name, whether or not the
// folder ends with one.
std::string JoinFolder(const std::string& folder, const std::string& file);

} // namespace talvoro
