/*
 * Shows the about texts in a dialog built around a CAboutView. SetServices has to come before
 * OnInitDialog to have an effect, since that is where settings, table and version are read and
 * turned into content by MakeAboutContent. The OK button goes to the base class's OnOK.
 */
#include "panel/ui/AboutDlg.h"

#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/ui/PanelResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CAboutDlg::CAboutDlg(QWidget* parent) : CMyFontDialog(IDD, parent), m_view(new CAboutView(this))
{
    setWindowTitle(QStringLiteral("About"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(ProgramPicture());
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_view, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

CAboutDlg::~CAboutDlg() = default;

// Keeps the two pointers without owning them, so both objects must still exist when OnInitDialog
// uses them.
void CAboutDlg::SetServices(const CIni* ini, const CLanguageTable* table, std::string version)
{
    m_pIni = ini;
    m_pTable = table;
    m_strVersion = std::move(version);
}

bool CAboutDlg::OnInitDialog()
{
    // Fills only the gaps: what SetServices gave wins, and an empty version counts as not given.
    if (theApp) {
        if (!m_pIni)
            m_pIni = &theApp->m_ini;
        if (!m_pTable)
            m_pTable = &theApp->m_languageTable;
        if (m_strVersion.empty())
            m_strVersion = theApp->GetVersionString();
    }
    if (m_pMainDlg)
        setWindowTitle(m_pMainDlg->windowTitle());
    // Lives to the end of the function because table may refer to it in both calls below.
    const CLanguageTable fallback;
    const CLanguageTable& table = m_pTable ? *m_pTable : fallback;
    TranslateDialog(this, table);

    const CIni noSettings;
    m_view->Show(MakeAboutContent(m_pIni ? *m_pIni : noSettings, table, m_strVersion));
    return true;
}

} // namespace talvoro
