#pragma once
// The utility page: band limits, configuration, backup and restore, the
// printed lists, the switches of the recorder, PTT and custom-key windows,
// and the reset of the window positions. The decisions are CUtilityModel's
// and CPrintedLists'; the page binds its controls to them.

#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/UtilityModel.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QPrinter;

namespace talvoro {

class CIni;
class CLanguageTable;
class CPrintedLists;
class CProfile;
class PrintSurface;
class Prompter;

class CUtility : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 152;

    CUtility();
    ~CUtility() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The windows the page works with, set by the main window before Create.
    QWidget* m_pSplit = nullptr;
    QWidget* m_pDlgMem = nullptr;
    QWidget* m_pDlgMemRadio = nullptr;
    QWidget* m_pSkeds = nullptr;
    QWidget* m_pMem = nullptr;

    // The settings, texts and message boxes; by default the application's.
    void SetServices(CIni* ini, CProfile* profile, const CLanguageTable* language, Prompter* prompter);
    // The print dialog: a printer set up by the user, or null when cancelled.
    std::function<std::unique_ptr<QPrinter>(QWidget*)> m_choosePrinter;

    // The print-job flags (in job order), exchanged with their check boxes.
    std::array<bool, kPrintJobCount> m_bPrintJobs{};
    void UpdateData(bool saveAndValidate);

    QAbstractButton* Button(int id) const;
    QCheckBox* CheckBox(int id) const;
    // The tooltip of a control, as shown.
    QString ToolTip(int id) const;

    void OnLimits();
    void OnConfiguration();
    void OnBackup();
    void OnRestore();
    void OnStartup();
    void OnPrint();
    void OnAudioRec();
    void OnPtt();
    void OnCustomKey();
    void OnResetWindowPosition();

    // The print jobs.
    void PrintSplitList();
    void PrintSkedList();
    void PrintPcMemories();
    void PrintRadioMemories();
    void PrintBandLimits();

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    CIni* Ini() const;
    CProfile* Profile() const;
    const CLanguageTable* Language() const;
    Prompter* Prompts() const;
    // The page's logic over the services and the main window; null without services.
    std::unique_ptr<CUtilityModel> Model() const;
    void RunPrintJob(PrintJob job);
    // Runs a print job on the printer the print dialog gives; nothing when cancelled.
    using PrintJobBody = std::function<void(CPrintedLists&, PrintSurface&, const std::string& title)>;
    void Print(const PrintJobBody& body);
    void OnWindowSwitch(WindowSwitch w, int checkBox);

    std::map<int, QAbstractButton*> m_controls;
    CToolTipLoc m_toolTip;
    bool m_bInitDone = false;
    CIni* m_pIni = nullptr;
    CProfile* m_pProfile = nullptr;
    const CLanguageTable* m_pLanguage = nullptr;
    Prompter* m_pPrompter = nullptr;
};

extern CUtility* pUtility;

} // namespace talvoro
