/*
 * Runs CBackup on temporary folders, with a scripted prompter in place of the user. OnBackup saves
 * the settings and packs the data files into one zip under staged names; OnRestore writes such
 * entries beside the live files, and PutStagedFilesInPlace swaps them in as the next start would.
 * A restore that finds an archive asks first, so the answer must be queued before it, and the list
 * of shown messages grows until a test clears it. Many failure tests compare the data folder or
 * the old archive with a snapshot, allowing only for files already staged.
 */
#include "panel/Backup.h"

#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/Startup.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <zlib.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace talvoro {
namespace {

using test::FileSizeLimit;
using test::TempFolder;

// Answers the folder picker with folder, where an empty optional stands for Cancel, and records
// the title and start folder of each call so a test can check them by index.
class FolderPrompter : public ScriptedPrompter {
public:
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) override
    {
        titles.push_back(title);
        starts.push_back(start);
        return folder;
    }
    std::optional<std::string> folder;
    std::vector<std::string> titles;
    std::vector<std::string> starts;
};

// Lists the entries in archive order, which lets a test check the order as well as the names. An
// archive that cannot be opened gives an empty list, so the comparison fails instead of the test
// crashing.
std::vector<std::string> EntryNames(const std::string& archive)
{
    std::vector<std::string> names;
    unzFile unz = unzOpen64(archive.c_str());
    if (!unz)
        return names;
    for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        char name[256] = {};
        unzGetCurrentFileInfo64(unz, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
        names.emplace_back(name);
    }
    unzClose(unz);
    return names;
}

// Writes an archive of the given entries (name, content) in order.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Creating starts a new archive even when the path holds one, so tests can overwrite an
    // earlier one. The ASSERT macros need a void function and leave only this one; the caller goes
    // on.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A set, since the directory gives its entries in no fixed order. Subfolders and leftover
// temporary files are included, which is what the exact comparisons rely on.
std::set<std::string> FolderNames(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
        names.insert(e.path().filename().string());
    return names;
}

// Runs unzip with the options on the archive; its output, and its exit status in status.
std::string Unzip(const std::string& options, const std::string& archive, int* status = nullptr)
{
    std::string out;
    int rc = -1;
    // The UTF-8 locale lets unzip print non-ASCII names unchanged, and error output is merged in
    // so a failed check can show it.
    if (std::FILE* p = ::popen(("LC_ALL=C.UTF-8 unzip " + options + " '" + archive + "' 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        rc = ::pclose(p);
    }
    // Only a normal exit gives a status; a command that could not be started or was killed gives
    // -1.
    if (status)
        *status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// The archive's bytes, written by minizip from the entries.
std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Built in a folder of its own, so the folders of the test are not touched; it is gone when
    // the bytes return.
    TempFolder scratch;
    WriteZip(scratch.file("a.zip"), entries);
    return scratch.read("a.zip");
}

// The folder made read-only for this thread while the object lives: mode 0500,
// and CAP_DAC_OVERRIDE out of the thread's effective capabilities, since root
// writes into any folder while it holds it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : m_path(std::move(path))
    {
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_exec);
        // Version 3 of the capability interface uses two 32-bit words per set, hence the arrays of
        // two. CAP_DAC_OVERRIDE lies in the first.
        m_capsRead = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (m_capsRead) {
            __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
            reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            ::syscall(SYS_capset, &m_header, reduced);
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_capsRead)
            ::syscall(SYS_capset, &m_header, m_saved);
        // The folder must be writable again before its owner can delete what is in it.
        fs::permissions(m_path, fs::perms::owner_all);
    }
    // True when a new file cannot be made in the folder.
    bool Blocks() const
    {
        // Tries instead of looking at the mode, because some processes and file systems write
        // regardless of it. The probe is removed again, so a folder that does not block stays as
        // it was.
        const std::string probe = m_path + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::string m_path;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_capsRead = false;
};

class BackupTest : public ::testing::Test {
protected:
    // The members are built in the order of their declaration: the folders first, then the
    // profile, language and prompter that backup is given.
    BackupTest() : profile(config.file("profile.ini")), backup(data.path(), profile, language, prompter)
    {
        // Takes the place of saving the program's settings: it counts the calls and changes
        // Talvoro.ini, so a snapshot taken before a backup differs from one taken after it.
        backup.m_saveSettings = [this] {
            ++saves;
            data.write("Talvoro.ini", "[Setup]\r\nSaved=1\r\n");
        };
        data.write("MemPC.Dat", "pc memories");
        data.write("Split.Dat", "split presets");
        data.write("Group1.MEM", std::string(70000, 'm'));   // more than one chunk
        data.write("Frase1.wav", "RIFF wave");
        data.write("Talvoro.ini", "[Setup]\r\n");
        // Neither of these two belongs in a backup: one has a foreign extension, the other none.
        data.write("readme.txt", "not a data file");
        data.write("nodot", "no extension");
        prompter.folder = target.path();
    }

    // A snapshot of names and contents, compared before and after an action. A subfolder cannot be
    // read like a file, so it gets a marker text.
    std::map<std::string, std::string> DataFiles() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : FolderNames(data))
            files[name] = fs::is_directory(data.file(name)) ? "<folder>" : data.read(name);
        return files;
    }

    TempFolder data, target, config;
    CProfile profile;
    CLanguageTable language;
    FolderPrompter prompter;
    CBackup backup;
    int saves = 0;
};

TEST(BackupNames, StagedEntryNameKeepsTheBaseAndReplacesTheExtension)
{
    struct Case {
        const char* name;
        const char* marker;
        const char* entry;
    } cases[] = {
        {"MemPC.Dat", "da_", "MemPC.da_"}, {"Group1.MEM", "me_", "Group1.me_"}, {"Frase1.wav", "wa_", "Frase1.wa_"},
        {"X.ini", "bkp", "X.bkp"},         {"a.b.dat", "da_", "a.b.da_"},      {"nodot", "da_", ""},
        {"", "da_", ""},                   {".dat", "da_", ".da_"},
    };
    // Only the last extension is replaced, so a.b.dat becomes a.b.da_. A name without a dot gives
    // an empty result, while .dat with its empty base still gives .da_.
    for (const Case& c : cases)
        EXPECT_EQ(StagedEntryName(c.name, c.marker), c.entry) << c.name;
}

TEST(BackupNames, OnlyPlainNamesMayBeExtracted)
{
    // Separators of both kinds, a drive colon and control characters are refused. Dots matter only
    // when they are the whole name or part of a path: ..x.da_ is a plain name.
    for (const char* bad : {"", ".", "..", "../x.da_", "/etc/x.da_", "sub/x.da_", "..\\x.da_", "C:x.da_", "a\nb.da_",
                            "x.da_\n", "a\rb.da_", "a\tb.da_", "a\x7f.da_"})
        EXPECT_FALSE(IsPlainEntryName(bad)) << bad;
    for (const char* good : {"MemPC.da_", "Talvoro.bkp", "..x.da_", "x"})
        EXPECT_TRUE(IsPlainEntryName(good)) << good;
}

TEST(BackupNames, OnlyStagedNamesAreExtracted)
{
    // The ending is compared without regard to case and needs a base name in front of it, so .bkp
    // alone is refused.
    for (const char* staged : {"MemPC.da_", "Group1.me_", "Frase1.wa_", "Talvoro.bkp", "MEMPC.DA_", "x.Bkp", "a.b.wa_"})
        EXPECT_TRUE(IsStagedEntryName(staged)) << staged;
    for (const char* other : {"Talvoro", "Talvoro.ini", "English.lng", "MemPC.dat", ".bkp", "bkp", "x.bkp.ini",
                              "sub/x.da_", "../x.da_", "..\\x.da_", "C:x.da_", "x.da_/", "xda_"})
        EXPECT_FALSE(IsStagedEntryName(other)) << other;
    // The explicit length keeps the bytes behind the zero; a plain C string would end after the a
    // and test something else.
    EXPECT_FALSE(IsStagedEntryName(std::string("a\0b.da_", 7)));
}

TEST_F(BackupTest, BackupStoresTheDataFilesInGroupOrderUnderStagedNames)
{
    backup.OnBackup();

    const std::string archive = target.file(kBackupArchiveName);
    // The order goes by kind, .dat, .mem, .wav, then .ini, and readme.txt and nodot are left out.
    EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"MemPC.da_", "Split.da_", "Group1.me_", "Frase1.wa_",
                                                             "Talvoro.bkp"}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "Backup"), archive);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Backup archives performed.");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONINFORMATION);
    EXPECT_EQ(prompter.titles[0], "Select the folder/file in which to save");
    EXPECT_EQ(prompter.starts[0], data.path());   // no backup yet: the program folder
    // The archive is written under this name first; a success must not leave it behind.
    EXPECT_FALSE(target.exists(std::string(kBackupArchiveName) + ".tmp"));

    // A separate program reads the archive too, so the check does not rest on minizip alone.
    const std::string listing = Unzip("-l", archive);
    EXPECT_NE(listing.find("Group1.me_"), std::string::npos) << listing;
    EXPECT_NE(listing.find("5 files"), std::string::npos) << listing;

    // Both pickers then start in the archive's folder.
    prompter.folder.reset();
    // The picker is cancelled, but its start folder has been recorded by then.
    backup.OnRestore();
    EXPECT_EQ(prompter.starts[1], target.path());
    EXPECT_EQ(prompter.titles[1], "Select the folder/file from which to recover the files");
}

TEST_F(BackupTest, BackupWithoutWaveFilesReplacesTheOldArchive)
{
    backup.OnBackup();
    fs::remove(data.file("Frase1.wav"));
    fs::remove(data.file("Split.Dat"));
    // The second run must build the archive anew; adding to the old one would keep the entries of
    // the two deleted files.
    backup.OnBackup();
    EXPECT_EQ(EntryNames(target.file(kBackupArchiveName)),
              (std::vector<std::string>{"MemPC.da_", "Group1.me_", "Talvoro.bkp"}));
}

TEST_F(BackupTest, FailedBackupKeepsTheOldArchiveAndTheProfileValue)
{
    WriteZip(target.file(kBackupArchiveName), {{"Old.da_", "old"}});
    profile.WriteProfileString("CurrentSet", "Backup", "/somewhere/Talvoro_BACKUP.ZIP");

    // The temporary archive cannot be created.
    fs::create_directory(target.file(std::string(kBackupArchiveName) + ".tmp"));
    // A folder holds the temporary archive's name, so opening that name for writing fails.
    backup.OnBackup();
    ASSERT_EQ(prompter.shown.size(), 1u);
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(prompter.shown[0].text.rfind("Error performing backup : ", 0), 0u) << prompter.shown[0].text;
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
    EXPECT_EQ(EntryNames(target.file(kBackupArchiveName)), std::vector<std::string>{"Old.da_"});
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "Backup"), "/somewhere/Talvoro_BACKUP.ZIP");
    fs::remove(target.file(std::string(kBackupArchiveName) + ".tmp"));

    // A data file that cannot be read part-way through.
    fs::create_symlink("/proc/self/mem", data.file("Broken.mem"));
    // The link's target can be opened, but reading it from offset 0 fails, so the error comes from
    // the read and not from the opening.
    backup.OnBackup();
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_NE(prompter.shown[1].text.find("Broken.mem"), std::string::npos) << prompter.shown[1].text;
    EXPECT_EQ(EntryNames(target.file(kBackupArchiveName)), std::vector<std::string>{"Old.da_"});
    // A backup that fails on the way must remove its temporary archive too.
    EXPECT_EQ(FolderNames(target), std::set<std::string>{kBackupArchiveName});
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "Backup"), "/somewhere/Talvoro_BACKUP.ZIP");
}

TEST_F(BackupTest, UnzipAcceptsTheArchiveAndKeepsNonAsciiNamesIntact)
{
    data.write("Empty.dat", "");
    data.write("Gr\u00fc\u00dfe.Dat", "utf-8 name");
    data.write("CW.Wav", "RIFF");
    data.write("Extra.INI", "[Setup]\r\n");
    backup.OnBackup();
    const std::string archive = target.file(kBackupArchiveName);
    ASSERT_TRUE(fs::exists(archive));

    int status = -1;
    const std::string tested = Unzip("-t", archive, &status);
    EXPECT_EQ(status, 0) << tested;
    EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;

    // zipinfo's name list, one a line, as the archive spells them.
    const std::string names = Unzip("-Z1", archive, &status);
    EXPECT_EQ(status, 0) << names;
    std::set<std::string> listed;
    // Splits at each line end; what follows the last one is dropped.
    for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1)
        listed.insert(names.substr(at, end - at));
    EXPECT_EQ(listed, (std::set<std::string>{"MemPC.da_", "Split.da_", "Empty.da_", "Gr\u00fc\u00dfe.da_", "Group1.me_",
                                             "Frase1.wa_", "CW.wa_", "Talvoro.bkp", "Extra.bkp"}))
        << names;

    // Only the non-ASCII name carries the UTF-8 mark.
    unzFile unz = unzOpen64(archive.c_str());
    ASSERT_NE(unz, nullptr);
    for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        char name[256] = {};
        ASSERT_EQ(unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        // Bit 11 of an entry's flags, 0x800, says that its name is UTF-8.
        EXPECT_EQ((info.flag & 0x800) != 0, std::string(name) == "Gr\u00fc\u00dfe.da_") << name;
    }
    unzClose(unz);
}

TEST_F(BackupTest, BackupIntoAFolderThatCannotBeWrittenKeepsTheOldArchive)
{
    WriteZip(target.file(kBackupArchiveName), {{"Old.da_", "old"}});
    const std::string old = target.read(kBackupArchiveName);
    profile.WriteProfileString("CurrentSet", "Backup", target.file(kBackupArchiveName));
    {
        // The inner scope gives the folder its rights back before the checks. A skip returns
        // through the same destructor.
        ReadOnlyFolder readOnly(target.path());
        if (!readOnly.Blocks())
            GTEST_SKIP() << "this process writes into a folder of mode 0500";
        backup.OnBackup();
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Error performing backup : " + target.file(kBackupArchiveName) +
                                          ".tmp: " + SystemErrorText(EACCES));
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
    EXPECT_EQ(target.read(kBackupArchiveName), old);
    EXPECT_EQ(FolderNames(target), std::set<std::string>{kBackupArchiveName});
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "Backup"), target.file(kBackupArchiveName));
}

TEST_F(BackupTest, LongErrorTextIsCutBetweenCharacters)
{
    // The target lies under a regular file; its long name of three-byte
    // characters puts byte 255 of the error text inside one of them.
    data.write("plain", "");
    std::string folder = data.file("plain/");
    // Pads the path so that the first 255 bytes end one byte into a character. With a path of 30
    // bytes, 224 % 3 adds 2, and 255 - 32 = 223 is 74 whole characters and one byte. The 80
    // characters, 240 bytes, carry the text past the limit.
    folder += std::string((255 - folder.size() - 1) % 3, 'x');
    for (int i = 0; i < 80; ++i)
        folder += "\u20ac";
    ASSERT_EQ((255 - folder.find("\u20ac")) % 3, 1u);
    prompter.folder = folder;
    backup.OnBackup();
    ASSERT_EQ(prompter.shown.size(), 1u);
    // Byte 255 would be the first of a split character, so the text ends after 254.
    EXPECT_EQ(prompter.shown[0].text, "Error performing backup : " + folder.substr(0, 254));
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "Backup"), "");
}

TEST_F(BackupTest, CancelledPickerDoesNothing)
{
    prompter.folder.reset();
    backup.OnBackup();
    EXPECT_FALSE(backup.OnRestore());
    // The settings are saved only once a folder has been chosen.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(FolderNames(target).empty());
}

TEST_F(BackupTest, RoundTripGivesBackTheBackedUpFilesUnderTheirLiveNames)
{
    backup.OnBackup();
    // Taken after the backup, because saving the settings rewrites Talvoro.ini and the archive
    // holds that version.
    const auto saved = DataFiles();

    // The files change after the backup.
    data.write("MemPC.Dat", "changed");
    data.write("Group1.MEM", "changed too");
    fs::remove(data.file("Frase1.wav"));
    data.write("Frase1.WAV", "another spelling");

    prompter.shown.clear();
    prompter.answers = {IDYES};
    EXPECT_TRUE(backup.OnRestore());
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(prompter.shown[1].text.rfind("Restore archives and configuration performed.", 0), 0u);
    // The live files are untouched until the next start.
    EXPECT_EQ(data.read("MemPC.Dat"), "changed");
    EXPECT_EQ(data.read("MemPC.da_"), "pc memories");
    EXPECT_EQ(data.read("Split.da_"), "split presets");

    // Does what the next start does. The expected files include no staged names, so each staged
    // file must be used up.
    PutStagedFilesInPlace(data.path(), &prompter);
    auto expected = saved;
    expected.erase("Frase1.wav");
    expected["Frase1.WAV"] = "RIFF wave";   // the live file's spelling is kept
    EXPECT_EQ(DataFiles(), expected);
}

TEST_F(BackupTest, RestoreWithoutArchiveNamesTheFolderAndAsksNothing)
{
    EXPECT_FALSE(backup.OnRestore());
    // One message only: without an archive the question is not put.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Folder < " + target.path() + " > doesn't contains any files of backup.");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
}

TEST_F(BackupTest, RestoreAnsweredNoWritesNothing)
{
    WriteZip(target.file(kBackupArchiveName), {{"MemPC.da_", "x"}});
    const auto before = DataFiles();
    prompter.answers = {IDNO};
    EXPECT_FALSE(backup.OnRestore());
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(BackupTest, InvalidArchivesAreRefusedAfterTheQuestionAndNothingIsWritten)
{
    TempFolder written;
    std::string error;
    // The sample goes into another folder through WriteArchive, so the picker and the target
    // folder are not involved.
    ASSERT_TRUE(backup.WriteArchive(written.path(), error)) << error;
    const std::string whole = written.read(kBackupArchiveName);

    struct Case {
        const char* what;
        std::string bytes;
        const char* skipped; // the report of the entries passed over, or nothing
    };
    // Half an archive lacks the zip directory, which stands at the end.
    const Case cases[] = {
        {"not a zip", "this is no archive", nullptr},
        {"no entries", ZipBytes({}), nullptr},
        {"cut in half", whole.substr(0, whole.size() / 2), nullptr},
        {"only hostile names",
         ZipBytes({{"../escaped.da_", "evil"}, {"/tmp/escaped.da_", "evil"}, {"sub/x.da_", "evil"},
                   {"..\\x.da_", "evil"}, {"..", "evil"}}),
         "../escaped.da_\n/tmp/escaped.da_\nsub/x.da_\n..\\x.da_\n.."},
        {"only live names", ZipBytes({{"Talvoro.ini", "[Setup]"}, {"Talvoro", "#!/bin/sh"}}), "Talvoro.ini\nTalvoro"},
    };
    const auto before = DataFiles();
    for (const Case& c : cases) {
        target.write(kBackupArchiveName, c.bytes);
        prompter.shown.clear();
        prompter.answers = {IDYES};
        EXPECT_FALSE(backup.OnRestore()) << c.what;
        // Question, list of skipped entries if there are any, then the error.
        ASSERT_EQ(prompter.shown.size(), c.skipped ? 3u : 2u) << c.what;
        if (c.skipped) {
            EXPECT_EQ(prompter.shown[1].text, std::string("These entries of the archive are not files of a backup and "
                                                          "were not restored:\n") + c.skipped)
                << c.what;
        }
        EXPECT_EQ(prompter.shown.back().text, "Backup file not valid or damaged") << c.what;
        EXPECT_EQ(prompter.shown.back().flags, MB_ICONSTOP);
        EXPECT_EQ(DataFiles(), before) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path().parent_path() / "escaped.da_"));
    }
}

TEST_F(BackupTest, RestoreExtractsOnlyStagedNamesAndReportsTheRest)
{
    data.write("Talvoro", "the program");
    data.write("English.lng", "the language");
    const auto live = DataFiles();
    // Two of the eight entries carry staged names and are extracted; the other six are reported,
    // and the result is still true. MEMPC.DA_ has no staged file to match, so it keeps the
    // archive's spelling.
    WriteZip(target.file(kBackupArchiveName),
             {{"Talvoro", "#!/bin/sh\nexit 1\n"}, {"Talvoro.ini", "[Setup]\r\nLanguage=evil\r\n"},
              {"MEMPC.DA_", "restored memories"}, {"English.lng", "evil"}, {"sub/Split.da_", "evil"},
              {"Split.da_", "restored presets"}, {".bkp", "no base name"}, {"Skeds\nSplit.da_", "evil"}});
    prompter.answers = {IDYES};
    EXPECT_TRUE(backup.OnRestore());

    ASSERT_EQ(prompter.shown.size(), 3u);
    // The line end in the last name is shown as a question mark, so one entry cannot look like two
    // in the list.
    EXPECT_EQ(prompter.shown[1].text, "These entries of the archive are not files of a backup and were not "
                                      "restored:\nTalvoro\nTalvoro.ini\nEnglish.lng\nsub/Split.da_\n.bkp\n"
                                      "Skeds?Split.da_");
    EXPECT_EQ(prompter.shown[1].flags, MB_ICONEXCLAMATION);
    EXPECT_EQ(prompter.shown[2].text.rfind("Restore archives and configuration performed.", 0), 0u);
    auto expected = live;
    expected["MEMPC.DA_"] = "restored memories";
    expected["Split.da_"] = "restored presets";
    EXPECT_EQ(DataFiles(), expected);
    EXPECT_FALSE(fs::exists(data.file("sub")));
}

TEST_F(BackupTest, LongListOfSkippedEntriesIsCut)
{
    // Twenty names are listed, each of at most 80 bytes.
    std::vector<std::pair<std::string, std::string>> entries{{"MemPC.da_", "m"}, {std::string(300, 'n'), "x"}};
    // With the long name that makes 26 skipped entries: 20 are listed, the long one and other0 to
    // other18, and 6 are only counted.
    for (int i = 0; i < 25; ++i)
        entries.emplace_back("other" + std::to_string(i) + ".txt", "x");
    WriteZip(target.file(kBackupArchiveName), entries);
    prompter.answers = {IDYES};
    EXPECT_TRUE(backup.OnRestore());
    ASSERT_EQ(prompter.shown.size(), 3u);
    const std::string& report = prompter.shown[1].text;
    EXPECT_NE(report.find(":\n" + std::string(80, 'n') + "\nother0.txt\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nother18.txt\n... and 6 more"), std::string::npos) << report;
    EXPECT_EQ(report.find("other19.txt"), std::string::npos) << report;
    EXPECT_EQ(data.read("MemPC.da_"), "m");
}

TEST_F(BackupTest, CorruptEntryIsNotStagedAndTheEntriesBeforeItStay)
{
    const std::string archive = target.file(kBackupArchiveName);
    std::string big(100000, '\0');
    unsigned seed = 1;
    // Pseudo-random bytes hardly compress, so the entry's data stays long enough for the damage to
    // fall inside it. The unsigned arithmetic wraps by definition, and the fixed seed gives the
    // same bytes on each run.
    for (char& c : big)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    WriteZip(archive, {{"MemPC.da_", "new"}, {"Group1.me_", big}});
    data.write("MemPC.da_", "staged before");

    // Damage the second entry's compressed data.
    std::string bytes = target.read(kBackupArchiveName);
    // The first match is the name in the entry's local header. Skipping its 10 characters and 20
    // more bytes lands in the compressed data and leaves the headers intact.
    const std::size_t at = bytes.find("Group1.me_") + 10 + 20;
    ASSERT_LT(at, bytes.size());
    for (std::size_t i = at; i < at + 40 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    target.write(kBackupArchiveName, bytes);

    auto expected = DataFiles();
    // The entry before the damaged one replaces the file staged earlier, and that stays although
    // the restore as a whole fails.
    expected["MemPC.da_"] = "new";
    prompter.answers = {IDYES};
    EXPECT_FALSE(backup.OnRestore());
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text.rfind("Error performing restore : Group1.me_", 0), 0u) << prompter.shown[1].text;
    EXPECT_EQ(prompter.shown[1].flags, MB_ICONSTOP);
    EXPECT_EQ(DataFiles(), expected);
    EXPECT_EQ(FolderNames(data), (std::set<std::string>{"Frase1.wav", "Group1.MEM", "MemPC.Dat", "MemPC.da_",
                                                        "Split.Dat", "Talvoro.ini", "nodot", "readme.txt"}));
}

TEST_F(BackupTest, RestoreIntoADataFolderThatCannotBeWrittenStagesNothing)
{
    WriteZip(target.file(kBackupArchiveName), {{"MemPC.da_", "restored"}});
    const auto before = DataFiles();
    prompter.answers = {IDYES};
    {
        ReadOnlyFolder readOnly(data.path());
        if (!readOnly.Blocks())
            GTEST_SKIP() << "this process writes into a folder of mode 0500";
        EXPECT_FALSE(backup.OnRestore());
    }
    ASSERT_EQ(prompter.shown.size(), 2u);
    // The error names the folder, not the entry, unlike the failures of a single file.
    EXPECT_EQ(prompter.shown[1].text, "Error performing restore : " + data.path() + ": " + SystemErrorText(EACCES));
    EXPECT_EQ(prompter.shown[1].flags, MB_ICONSTOP);
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(BackupTest, SecondRestoreOverwritesTheStagedFiles)
{
    WriteZip(target.file(kBackupArchiveName), {{"Split.da_", "first"}});
    prompter.answers = {IDYES};
    ASSERT_TRUE(backup.OnRestore());
    WriteZip(target.file(kBackupArchiveName), {{"Split.da_", "second"}});
    prompter.answers = {IDYES};
    ASSERT_TRUE(backup.OnRestore());
    EXPECT_EQ(data.read("Split.da_"), "second");
    // An entry spelled in another case replaces the staged file too, so the
    // next start finds one staged file for the live one.
    WriteZip(target.file(kBackupArchiveName), {{"SPLIT.DA_", "third"}});
    prompter.answers = {IDYES};
    ASSERT_TRUE(backup.OnRestore());
    // The name already on disk is kept and only the contents change.
    EXPECT_EQ(data.read("Split.da_"), "third");
    EXPECT_FALSE(data.exists("SPLIT.DA_"));
    EXPECT_EQ(data.read("Split.Dat"), "split presets");
}

TEST_F(BackupTest, ArchiveIsFoundWithoutRegardToCase)
{
    WriteZip(target.file("talvoro_backup.zip"), {{"Split.da_", "lower-case archive"}});
    prompter.answers = {IDYES};
    EXPECT_TRUE(backup.OnRestore());
    EXPECT_EQ(data.read("Split.da_"), "lower-case archive");
}

// Fixed noise that comes out the same on each run, in a length the caller chooses.
std::string NoiseBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned seed = 7;
    for (char& c : bytes)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

TEST_F(BackupTest, FailureHalfWayKeepsTheStagedFilesAndNeverTouchesALiveFile)
{
    data.write("English.lng", "the language");
    struct Case {
        const char* what;
        std::function<void()> block; // makes the extraction of "Split.da_" fail
        rlim_t fileSizeLimit;        // 0: none
        std::string error;
    };
    const Case cases[] = {
        {"the staged name is taken by a folder",
         [&] {
             // A folder with a file in it cannot be replaced by renaming a file over it.
             fs::create_directory(data.file("Split.da_"));
             data.write("Split.da_/inside", "x");
         },
         0, data.file("Split.da_") + ": " + SystemErrorText(EISDIR)},
        {"the disk takes no more", [] {}, 100000, data.file("Split.da_") + ": " + SystemErrorText(EFBIG)},
    };
    for (const Case& c : cases) {
        // May be left from the case before; if it stayed, the check could not tell that this run
        // staged it.
        fs::remove(data.file("MemPC.da_"));
        // Runs before the snapshot, so the blocking folder is part of what is expected.
        c.block();
        WriteZip(target.file(kBackupArchiveName), {{"MemPC.da_", "staged first"},
                                                   {"Talvoro.ini", "[Setup]\r\nLanguage=evil\r\n"},
                                                   {"English.lng", "evil"},
                                                   {"Split.da_", NoiseBytes(200000)}});
        auto expected = DataFiles();
        expected["MemPC.da_"] = "staged first";
        prompter.shown.clear();
        prompter.answers = {IDYES};
        {
            // The limit starts only after the archive is written, which is itself larger than
            // 100000 bytes, and ends before the checks. The 200000 bytes of Split.da_ then hit it,
            // while the short entry before fits.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit.emplace(c.fileSizeLimit);
            EXPECT_FALSE(backup.OnRestore()) << c.what;
        }
        ASSERT_EQ(prompter.shown.size(), 3u) << c.what;
        EXPECT_EQ(prompter.shown[1].text, "These entries of the archive are not files of a backup and were not "
                                          "restored:\nTalvoro.ini\nEnglish.lng");
        EXPECT_EQ(prompter.shown[2].text, "Error performing restore : " + c.error) << c.what;
        EXPECT_EQ(prompter.shown[2].flags, MB_ICONSTOP);
        // The live files are as they were, the staged file stays, no temporary file is left.
        EXPECT_EQ(DataFiles(), expected) << c.what;
        fs::remove_all(data.file("Split.da_"));
    }
}

// A raw deflate stream of size zero bytes and the checksum of those bytes.
std::pair<std::string, uLong> DeflatedZeros(std::uint64_t size)
{
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib's header and trailer, the form
    // a zip entry holds.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t left = size;;) {
        // Feeds the same 1 MB of zeros again and again: a size of 1 MB plus 1 byte takes one full
        // chunk and then one byte, which goes in with Z_FINISH.
        const auto chunk = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        left -= chunk;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), chunk);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = chunk;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may have more to give, so it is called until some
        // room is left.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (left == 0)
            break;
    }
    deflateEnd(&z);
    return {out, crc};
}

// Writes an archive whose entries all hold the same deflated zeros.
void WriteZeroBomb(const std::string& path, const std::vector<std::string>& names, std::uint64_t size)
{
    // Compressed once and used for each name, so the cost does not grow with the number of
    // entries.
    const auto [stream, crc] = DeflatedZeros(size);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const std::string& name : names) {
        // The 1 after the level marks the data as already compressed. minizip then cannot know the
        // true size and checksum, so closing the entry has to supply them.
        ASSERT_EQ(zipOpenNewFileInZip2_64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_BEST_COMPRESSION, 1, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, stream.data(), static_cast<unsigned>(stream.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZipRaw64(zip, size, crc), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

TEST_F(BackupTest, ArchivesBeyondTheSizeBoundsStageNothing)
{
    const std::string archive = target.file(kBackupArchiveName);
    const auto before = DataFiles();
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::uint64_t size;
        std::string error;
    };
    // Five entries of a quarter each pass the bound for a single entry but reach five quarters of
    // the bound for all together. Nothing may be staged, not even the first four.
    const Case cases[] = {
        {"one entry too large", {"Bomb.da_"}, kMaxBackupEntryBytes + 1,
         "Bomb.da_: larger than the 512 MB a backup may hold"},
        {"too large together", {"A.da_", "B.da_", "C.da_", "D.da_", "E.wa_"}, kMaxBackupTotalBytes / 4,
         archive + ": the files together are larger than the 2048 MB a backup may hold"},
    };
    for (const Case& c : cases) {
        WriteZeroBomb(archive, c.names, c.size);
        // The archive itself is small, so its file size cannot reveal the excess; the unpacked
        // size must be checked.
        EXPECT_LT(fs::file_size(archive), 3u << 20) << c.what;
        prompter.shown.clear();
        prompter.answers = {IDYES};
        EXPECT_FALSE(backup.OnRestore()) << c.what;
        ASSERT_EQ(prompter.shown.size(), 2u) << c.what;
        EXPECT_EQ(prompter.shown[1].text, "Error performing restore : " + c.error) << c.what;
        EXPECT_EQ(DataFiles(), before) << c.what;
    }
}

// Sets a little-endian 32-bit field of the bytes.
void Patch32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Lowest byte first: 10u << 20 is 0x00A00000 and is written as 00 00 A0 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST_F(BackupTest, ArchiveEndingEarlyIsReportedWithItsOwnText)
{
    // A stored entry that claims more bytes than the file holds: the reader
    // meets the file's end without a system error.
    TempFolder scratch;
    zipFile zip = zipOpen64(scratch.file("a.zip").c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Method 0 stores the bytes uncompressed, so both size fields say how many bytes to read from
    // the file.
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "Short.da_", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    const std::string content(1000, 's');
    ASSERT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    std::string bytes = scratch.read("a.zip");
    const std::size_t local = bytes.find("PK\x03\x04");
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Far more than the 1000 bytes present, yet below the bound for one entry, so the size check
    // does not answer first.
    const std::uint32_t claimed = 10u << 20;
    // Compressed and uncompressed size lie at 18 and 22 in the local header and at 20 and 24 in
    // the central one. The two headers must agree, or minizip refuses the entry before it reads
    // any data.
    Patch32(bytes, local + 18, claimed);
    Patch32(bytes, local + 22, claimed);
    Patch32(bytes, central + 20, claimed);
    Patch32(bytes, central + 24, claimed);
    target.write(kBackupArchiveName, bytes);

    const auto before = DataFiles();
    prompter.answers = {IDYES};
    EXPECT_FALSE(backup.OnRestore());
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "Error performing restore : Short.da_: the archive file ends early or cannot be read or written in full");
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(BackupTest, BackupRefusesWhatARestoreWouldRefuse)
{
    // Sparse files: their size costs no disk space.
    auto sparse = [&](const std::string& name, std::uint64_t size) {
        // resize_file needs an existing file, so an empty one is made first.
        std::ofstream(data.file(name), std::ios::binary).close();
        fs::resize_file(data.file(name), size);
    };
    WriteZip(target.file(kBackupArchiveName), {{"Old.da_", "old"}});
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string error;
    };
    const Case cases[] = {
        {"one file too large", [&] { sparse("Huge.wav", kMaxBackupEntryBytes + 1); },
         data.file("Huge.wav") + ": larger than the 512 MB a backup may hold"},
        {"too large together",
         [&] {
             // The file of the case before would be refused by itself and hide the joint limit, so
             // it goes first.
             fs::remove(data.file("Huge.wav"));
             for (const char* name : {"A.wav", "B.wav", "C.wav", "D.wav", "E.wav"})
                 sparse(name, kMaxBackupTotalBytes / 4);
         },
         data.path() + ": the files together are larger than the 2048 MB a backup may hold"},
    };
    for (const Case& c : cases) {
        c.make();
        prompter.shown.clear();
        backup.OnBackup();
        ASSERT_EQ(prompter.shown.size(), 1u) << c.what;
        EXPECT_EQ(prompter.shown[0].text, "Error performing backup : " + c.error) << c.what;
        EXPECT_EQ(EntryNames(target.file(kBackupArchiveName)), std::vector<std::string>{"Old.da_"}) << c.what;
    }
}

} // namespace
} // namespace talvoro
