// libFuzzer target: arbitrary bytes as a backup archive, listed and extracted
// by the restore into a scratch data folder. Only files of staged names may
// appear there, and no temporary file may stay.
#include "FileFuzz.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/Backup.h"
#include "platform/ScriptedPrompter.h"

#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seed archives, written when TALVORO_FUZZ_SEEDS names a folder: what a
// backup holds, and names a restore must pass over.
void WriteSeeds(const std::string& folder)
{
    const std::vector<std::vector<std::pair<std::string, std::string>>> seeds = {
        {{"MemPC.da_", "1 ~ 14250000 ~ USB\r\n"}, {"Talvoro.bkp", "[Setup]\r\nLanguage=English.lng\r\n"}},
        {{"Talvoro", "#!/bin/sh\n"}, {"../x.da_", "x"}, {"Frase1.wa_", std::string(300, '\x80')}},
    };
    int n = 0;
    for (const auto& entries : seeds) {
        const std::string path = folder + "/seed" + std::to_string(++n) + ".zip";
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        if (!zip)
            continue;
        for (const auto& [name, bytes] : entries) {
            zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("TALVORO_FUZZ_SEEDS"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    const std::string& archive = fuzz::ScratchFile(".zip");
    const std::string& folder = fuzz::ScratchFile(".data");
    fuzz::WriteScratch(archive, data, size);
    fs::remove_all(folder);
    fs::create_directories(folder);

    static CProfile profile(fuzz::ScratchFile(".profile"));
    static const CLanguageTable language;
    ScriptedPrompter prompter;
    CBackup backup(folder, profile, language, prompter);
    std::string error;
    std::vector<std::string> skipped;
    const auto result = backup.ExtractArchive(archive, error, skipped);
    if (result == CBackup::RestoreResult::Failed && error.empty())
        std::abort();
    for (const auto& entry : fs::directory_iterator(folder))
        if (!IsStagedEntryName(entry.path().filename().string()))
            std::abort(); // a file of another name, or a temporary one left
    return 0;
}
