#pragma once
// The options of a CSV export or import: the file and the two separators,
// checked by Start before the dialog ends with IDOK. The separators are kept
// in the ini file.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

#include <string>

class QLineEdit;
class QPushButton;

namespace talvoro {

class CIni;
class CLanguageTable;
class Prompter;

class CImportExport : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 306;
    enum Control : int {
        IDC_FIELD_SEP = 1257,
        IDC_DECIMAL_SEP = 1122,
        IDC_PATH = 1123,
        IDC_BROWSE = 1113,
        IDC_START = 1057,
    };

    explicit CImportExport(QWidget* parent = nullptr);

    // In: true import, false export.
    bool m_bImport = false;
    // In: the file last used (may be empty); out: the chosen file, ending in ".csv".
    std::string m_strPath;
    // In: the folder of a file named without one (the program folder).
    std::string m_strFolder;
    // Out: the separators as typed.
    std::string m_strFieldSep;
    std::string m_strDecimalSep;
    // The settings, texts and message boxes; the application's when not set.
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;

    // Set up for an export or an import with the services, the folder of
    // relative names and, as the file, the one last used (the key in the
    // section, else the fallback).
    void Prepare(bool import, CIni* ini, const CLanguageTable* table, Prompter* prompter, const std::string& folder,
                 const char* section, const char* key, const char* fallback);
    // The run that gave the result chose a file and both separators.
    bool Chosen(int result) const;

    QWidget* Control(int id) const;
    // Start: the checks, then IDOK; the dialog stays open after a message.
    void OnStart();
    void OnBrowse();
    // The path edit's text with its extension made ".csv"; m_strPath the file
    // it names. Returns the path as chosen (relative when typed so).
    std::string NormalizePath();

protected:
    bool OnInitDialog() override;
    // Enter runs Start: the dialog never ends without its checks.
    void OnOK() override { OnStart(); }
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Message(const std::string& text, unsigned flags) const;

    CToolTipLoc m_toolTip;
    QLineEdit* m_editFieldSep;
    QLineEdit* m_editDecimalSep;
    QLineEdit* m_editPath;
};

} // namespace talvoro
