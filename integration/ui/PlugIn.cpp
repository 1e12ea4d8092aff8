/*
 * Shows a fixed set of launch keys filled from the description files in the program folder. The
 * constructor makes all the keys hidden, and the first show fills them through LoadButtons. m_keys
 * and m_programs share one index: the key at position i starts the program stored at i. OnConfig
 * runs the manager dialog on the same folder and then rebuilds the keys from the files.
 */
#include "integration/ui/PlugIn.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "integration/ui/PlugInGest.h"
#include "integration/ui/ProgramIcon.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace talvoro {

namespace {

constexpr int kKeyRows = 2;
constexpr int kConfigIcon = 275;
constexpr unsigned kConfigTip = 162;
constexpr int kIconAboveCaption = 1;

} // namespace

CPlugIn* pPlugIn = nullptr;

CPlugIn::CPlugIn() : CTabPageSSL(IDD), m_btnConfig(new CButtonST(this))
{
    auto* keys = new QGridLayout;
    // The keys fill the grid column by column: 0 and 1 stand one above the other in the first
    // column, 2 starts the second, and 5 lands in row 1, column 2.
    for (int i = 0; i < static_cast<int>(kPlugInKeyCount); ++i) {
        auto* key = new CButtonST(this);
        SetControlId(key, IDC_PLUGIN_FIRST_KEY + i);
        key->setAutoDefault(false);
        key->hide();
        keys->addWidget(key, i % kKeyRows, i / kKeyRows);
        connect(key, &QPushButton::clicked, this, [this, i] { OnLaunch(i); });
        m_keys[static_cast<std::size_t>(i)] = key;
    }
    SetControlId(m_btnConfig, IDC_PLUGIN_CONFIG);
    m_btnConfig->setText(QStringLiteral("Config."));
    m_btnConfig->setAutoDefault(false);
    connect(m_btnConfig, &QPushButton::clicked, this, [this] { OnConfig(); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(keys, 1);
    layout->addWidget(m_btnConfig);
}

// Initialises before the base class handles the event, so the keys already have their texts and
// icons when the page appears.
void CPlugIn::showEvent(QShowEvent* event)
{
    Initialise();
    CTabPageSSL::showEvent(event);
}

void CPlugIn::Initialise()
{
    if (!m_bInitDone)
        OnInitDialog();
}

// The flag is set first and whether or not theApp exists, so the translation and the tooltip are
// applied on this one run or not at all.
bool CPlugIn::OnInitDialog()
{
    m_bInitDone = true;
    if (theApp) {
        TranslateDialog(this, theApp->m_languageTable);
        m_btnConfig->SetTooltipText(DecodeText(theApp->m_languageTable.GetString(kConfigTip)));
    }
    m_btnConfig->SetIconResources(kConfigIcon, 0);
    m_btnConfig->SetAlign(kIconAboveCaption);
    LoadButtons();
    return true;
}

std::string CPlugIn::DataFolder() const
{
    if (!m_strDataFolder.empty())
        return m_strDataFolder;
    return theApp ? theApp->m_strAppFolder : std::string();
}

void CPlugIn::LoadButtons()
{
    // Every position is emptied first, because the new set may be shorter: with three descriptions
    // the keys from 3 on stay hidden and hold no program.
    for (std::size_t i = 0; i < kPlugInKeyCount; ++i) {
        m_programs[i].clear();
        m_keys[i]->hide();
    }
    const auto plugIns = LoadPlugInKeys(DataFolder());
    // The positions go straight into m_keys and m_programs, so the loaded list must not be longer
    // than kPlugInKeyCount.
    for (std::size_t i = 0; i < plugIns.size(); ++i) {
        CButtonST* key = m_keys[i];
        m_programs[i] = plugIns[i].program;
        key->SetTooltipText(DecodeText(plugIns[i].description));
        key->setText(DecodeText(plugIns[i].name));
        key->SetIcon(ProgramIcon(plugIns[i].program));
        key->SetAlign(kIconAboveCaption);
        key->show();
    }
}

void CPlugIn::ReloadButtons()
{
    // The keys let go of their icons when they are given new ones.
    for (CButtonST* key : m_keys) {
        key->SetIcon(QIcon());
        key->hide();
    }
    LoadButtons();
}

// The range is tested here because Program indexes its array without a check.
void CPlugIn::OnLaunch(int position)
{
    if (position >= 0 && position < static_cast<int>(kPlugInKeyCount))
        LaunchPlugIn(Program(position));
}

// The keys are rebuilt however the dialog was closed, since the manager writes its changes at once
// and OK is not needed for them.
void CPlugIn::OnConfig()
{
    CPlugInGest manager(this);
    manager.m_strDataFolder = DataFolder();
    manager.DoModal();
    ReloadButtons();
}

} // namespace talvoro
