#pragma once
// The plug-in page: up to eight keys that start outside programs, built from
// the description files of the "PlugIn" folder, and "Config." for the manager.

#include "controls/ui/TabPageSSL.h"
#include "integration/PlugInFile.h"

#include <array>
#include <string>

namespace talvoro {

class CButtonST;

class CPlugIn : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 274;
    static constexpr int IDC_PLUGIN_FIRST_KEY = 1113;
    static constexpr int IDC_PLUGIN_CONFIG = 1104;

    CPlugIn();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The program folder (set by the main window); else the application's.
    std::string m_strDataFolder;

    // Builds the keys when the page is first shown; later calls do nothing.
    void Initialise();
    void OnLaunch(int position);
    void OnConfig();
    void LoadButtons();
    void ReloadButtons();

    CButtonST* Key(int position) const { return m_keys[static_cast<std::size_t>(position)]; }
    const std::string& Program(int position) const { return m_programs[static_cast<std::size_t>(position)]; }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    std::string DataFolder() const;

    std::array<CButtonST*, kPlugInKeyCount> m_keys{};
    std::array<std::string, kPlugInKeyCount> m_programs;
    CButtonST* m_btnConfig;
    bool m_bInitDone = false;
};

extern CPlugIn* pPlugIn;

} // namespace talvoro
