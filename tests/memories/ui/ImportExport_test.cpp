// The CSV options dialog: Start's checks and what it hands back.
#include "memories/ui/ImportExport.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

// Opens OnInitDialog to the tests and reads and writes the dialog's fields by control id. The
// casts are unchecked, so Set and Text may be given only the id of a QLineEdit.
class Options : public CImportExport {
public:
    using CImportExport::OnInitDialog;
    void Set(int id, const std::string& text) { static_cast<QLineEdit*>(Control(id))->setText(QString::fromStdString(text)); }
    std::string Text(int id) const { return static_cast<QLineEdit*>(Control(id))->text().toStdString(); }
};

class ImportExportTest : public ::testing::Test {
protected:
    ImportExportTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini").c_str());
        folder.write("present.csv", "a;\n");
    }

    // Start with the fields; the dialog's result (0: still open) and the message shown.
    int Start(Options& dlg, bool import, const std::string& field, const std::string& decimal, const std::string& path)
    {
        dlg.m_bImport = import;
        dlg.m_pIni = &ini;
        dlg.m_pTable = &language;
        dlg.m_pPrompter = &prompter;
        // OnInitDialog fills the fields from the settings, so it has to run before Set; run later,
        // it would replace the text under test.
        dlg.OnInitDialog();
        dlg.Set(CImportExport::IDC_FIELD_SEP, field);
        dlg.Set(CImportExport::IDC_DECIMAL_SEP, decimal);
        dlg.Set(CImportExport::IDC_PATH, path);
        // OnStart is called directly, without an event loop. With the result set to 0 first, an
        // IDOK afterwards can only come from OnStart.
        dlg.setResult(0);
        dlg.OnStart();
        return dlg.result();
    }

    // Declared first and so destroyed last, after the ini whose path lies inside it.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
};

TEST_F(ImportExportTest, StartChecksSeparatorsPathAndFile)
{
    const std::string present = folder.file("present.csv");
    // No extension here: an import of missing.txt reports missing.csv, so the dialog puts .csv in
    // place of what was typed, and adds it where there is none.
    const std::string missing = folder.file("missing");
    const std::string directory = folder.file("dir.csv");
    std::filesystem::create_directory(directory);
    // Separators count as equal when both are empty, and when they differ only in case, as "a" and
    // "A" do. The order of the rows matters for the checks after the loop: the last one accepted
    // has ";" and ",", following one with a tab and ".".
    const struct {
        bool import;
        const char* field;
        const char* decimal;
        std::string path;
        int answer;           // to the overwrite question
        int result;
        std::string message;  // empty: none
    } cases[] = {
        {false, "", "", present, 0, 0, "The character separator of fields and decimal must be different"},
        {false, ";", ";", present, 0, 0, "The character separator of fields and decimal must be different"},
        {true, "a", "A", present, 0, 0, "The character separator of fields and decimal must be different"},
        {false, ";", ",", "a.csv", 0, 0, "File name not valid"},
        {true, ";", ",", missing + ".txt", 0, 0, "The file <" + missing + ".csv> not exist"},
        {true, ";", ",", present, 0, IDOK, ""},
        {false, "\t", ".", present, IDNO, 0, "The file <" + present + "> exist.\n\nOverwrite ?"},
        {false, "\t", ".", present, IDYES, IDOK, "The file <" + present + "> exist.\n\nOverwrite ?"},
        {false, ";", ",", missing, 0, IDOK, ""},
        // A folder: the failure of the direction asked for.
        {true, ";", ",", directory, 0, 0, "Error in import memory from the file : Is a directory"},
        {false, ";", ",", directory, 0, 0, "Error in export file : Is a directory"},
    };
    for (const auto& c : cases) {
        Options dlg;
        prompter.shown.clear();
        // An answer of 0 becomes IDOK, so one reply is queued in each row, whether or not a
        // question is expected.
        prompter.answers = {c.answer ? c.answer : IDOK};
        EXPECT_EQ(Start(dlg, c.import, c.field, c.decimal, c.path), c.result) << c.path;
        EXPECT_EQ(prompter.shown.empty() ? std::string() : prompter.shown[0].text, c.message) << c.path;
        if (c.result == IDOK) {
            EXPECT_EQ(dlg.m_strFieldSep, c.field);
            EXPECT_EQ(dlg.m_strDecimalSep, c.decimal);
            // substr needs at least four characters here: with fewer, the unsigned subtraction
            // wraps and substr throws.
            EXPECT_EQ(dlg.m_strPath.substr(dlg.m_strPath.size() - 4), ".csv");
        }
    }
    // The separators last accepted are kept, and offered next time.
    EXPECT_EQ(ini.GetString("ImportExport", "Campi", ""), ";");
    EXPECT_EQ(ini.GetString("ImportExport", "Decimali", ""), ",");
    Options next;
    next.m_pIni = &ini;
    next.m_pTable = &language;
    ini.WriteString("ImportExport", "PathFile", "/data/memories.csv");
    next.OnInitDialog();
    EXPECT_EQ(next.Text(CImportExport::IDC_FIELD_SEP), ";");
    EXPECT_EQ(next.Text(CImportExport::IDC_PATH), "/data/memories.csv");
    // m_bImport was left as constructed, and the title shows that this means export.
    EXPECT_EQ(next.windowTitle().toStdString(), "Talvoro - Export Memory");
}

TEST_F(ImportExportTest, RelativeNamesAreFilesOfTheProgramFolder)
{
    // The file offered by default lies in the program folder, not the current one.
    Options dlg;
    // The test's ini is new and has no LastFileCsv entry, so the last argument is offered, joined
    // to the folder.
    dlg.Prepare(true, &ini, &language, &prompter, folder.path(), "Memorie", "LastFileCsv", "present.csv");
    EXPECT_EQ(dlg.m_strPath, folder.file("present.csv"));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Text(CImportExport::IDC_PATH), folder.file("present.csv"));

    // Typed without a folder: found there, and handed back with it.
    const struct {
        bool import;
        std::string typed;
        int result;
        std::string message;
    } cases[] = {
        {true, "present.txt", IDOK, ""},
        {true, "missing.csv", 0, "The file <" + folder.file("missing.csv") + "> not exist"},
        {false, "present.csv", IDOK, "The file <" + folder.file("present.csv") + "> exist.\n\nOverwrite ?"},
        {false, "a.csv", 0, "File name not valid"},   // the name as chosen is too short
    };
    for (const auto& c : cases) {
        Options options;
        // Start does not call Prepare, so the folder that completes a relative name is set here.
        options.m_strFolder = folder.path();
        prompter.shown.clear();
        prompter.answers = {IDYES};
        EXPECT_EQ(Start(options, c.import, ";", ",", c.typed), c.result) << c.typed;
        EXPECT_EQ(prompter.shown.empty() ? std::string() : prompter.shown[0].text, c.message) << c.typed;
        if (c.result == IDOK) {
            // One expected path serves both accepted rows, since present.txt and present.csv lead
            // to the same file.
            EXPECT_EQ(options.m_strPath, folder.file("present.csv"));
        }
    }
}

} // namespace
} // namespace talvoro
