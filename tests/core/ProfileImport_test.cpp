/*
 * Checks the one-time copy of settings from a CProfile into a CIni by ImportRegistrySettings. One
 * table drives the cases: a row names a section and key and says whether the value is taken as an
 * integer or as text. Each test fills the profile, runs the import and then reads the ini, whose
 * fallback "missing" tells an absent key from one that holds an empty text.
 */
#include "core/Ini.h"
#include "core/Profile.h"
#include "core/ProfileImport.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace talvoro;
using talvoro::test::TempFolder;

namespace {

struct Migrated {
    const char* section;
    const char* key;
    bool isInteger;
};

// Every value the one-time migration copies, in its order.
constexpr Migrated kMigrated[] = {
    {"Setup", "Baud", true},          {"Setup", "Bit", true},           {"Setup", "BitAdj", true},
    {"Setup", "DelayCommand", true},  {"Setup", "DelayMemory", true},   {"Setup", "Driver", false},
    {"Setup", "DTR", true},           {"Setup", "Log", false},          {"Setup", "Parita", false},
    {"Setup", "Porta", true},         {"Setup", "PTTCopyOFF", false},   {"Setup", "PTTCopyON", false},
    {"Setup", "PTTFront", true},      {"Setup", "PTTKey", true},        {"Setup", "PTTPin", true},
    {"Setup", "PTTPorta", true},      {"Setup", "RTS", true},           {"Setup", "RTX", true},
    {"Setup", "Stop", true},          {"Setup", "UTCOffset", false},    {"Setup", "Nominativo", false},
    {"Setup", "VersioneG", true},     {"AudioRecorder", "Abilitato", true},
    {"AudioRecorder", "RecSQL", true}, {"AudioRecorder", "AudioFile", false},
    {"S-Meter", "Divisore", true},    {"S-Meter", "Inferiore", true},   {"S-Meter", "Refresh", true},
};
// Stops the build when a row is added or dropped without the count, which the name of the first
// test repeats, being changed too.
static_assert(std::size(kMigrated) == 28);

struct ProfileImportFixture : ::testing::Test {
    TempFolder dir;
    CIni ini{dir.file("Talvoro.ini")};
    CProfile profile{dir.file("profile.ini")};
};

// A value of its own for every key: 100 + its row, or a text naming it.
std::string ValueOf(size_t row, const Migrated& m)
{
    // Row 0 (Baud) gives "100" and row 5 (Driver) gives "text of Driver", so a value that lands
    // under the wrong key shows as a mismatch.
    return m.isInteger ? std::to_string(100 + row) : std::string("text of ") + m.key;
}

TEST_F(ProfileImportFixture, AllTwentyEightValuesAreCopiedAndTheProfileKeepsThem)
{
    // Indirizzo is no row of the table, so it is written and checked on its own.
    profile.WriteProfileInt("Setup", "Indirizzo", 0x58);
    for (size_t row = 0; row < std::size(kMigrated); ++row)
        profile.WriteProfileString(kMigrated[row].section, kMigrated[row].key, ValueOf(row, kMigrated[row]));
    profile.WriteProfileString("Setup", "NotMigrated", "1");
    ImportRegistrySettings(ini, profile);

    EXPECT_EQ(ini.GetInt("Setup", "Indirizzo", 0), 0x58);
    for (size_t row = 0; row < std::size(kMigrated); ++row) {
        const Migrated& m = kMigrated[row];
        SCOPED_TRACE(std::string(m.section) + "/" + m.key);
        EXPECT_EQ(ini.GetString(m.section, m.key, "missing"), ValueOf(row, m));
        // The import copies and does not move: the profile must still hold each value afterwards.
        EXPECT_EQ(profile.GetProfileString(m.section, m.key, "gone"), ValueOf(row, m));
    }
    EXPECT_EQ(ini.GetString("Setup", "NotMigrated", "missing"), "missing");
    EXPECT_EQ(ini.GetInt("Setup", "ImportEseguito", 0), 1);
}

TEST_F(ProfileImportFixture, MissingValuesArriveAsZeroOrEmptyByKind)
{
    profile.WriteProfileInt("Setup", "Indirizzo", 0x58);
    ImportRegistrySettings(ini, profile);
    for (const Migrated& m : kMigrated) {
        SCOPED_TRACE(std::string(m.section) + "/" + m.key);
        // Keys the profile lacks are still created in the ini, integers as "0" and texts as an
        // empty entry; an uncopied key would read "missing".
        EXPECT_EQ(ini.GetString(m.section, m.key, "missing"), m.isInteger ? "0" : "");
    }
}

TEST_F(ProfileImportFixture, IntegersAreReadAsIntegersAndTextsKeptAsTheyAre)
{
    profile.WriteProfileInt("Setup", "Indirizzo", 0x58);
    // Baud goes through an integer, which drops the blanks. UTCOffset is a text row: read as an
    // integer, "+02" would lose its sign and its leading zero.
    profile.WriteProfileString("Setup", "Baud", "  19200 ");
    profile.WriteProfileString("Setup", "UTCOffset", "+02");
    ImportRegistrySettings(ini, profile);
    EXPECT_EQ(ini.GetString("Setup", "Baud", "missing"), "19200");
    EXPECT_EQ(ini.GetString("Setup", "UTCOffset", "missing"), "+02");
}

} // namespace
