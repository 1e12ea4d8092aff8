/*
 * Builds the about page and fills it once. The constructor lays out an icon, a CAboutView and a
 * picture; OnInitDialog then sends the settings, language table and version through
 * MakeAboutContent into that view and keeps the run time in m_nRunTime. ShowRunTime later replaces
 * that number and its line alone. When theApp is null, default-made settings and texts are used
 * instead.
 */
#include "panel/ui/AboutBox.h"

#include "controls/ui/HyperLink.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/AboutContent.h"
#include "panel/ui/AboutView.h"
#include "panel/ui/PanelResources.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace talvoro {

CAboutBox* pAboutBox = nullptr;

namespace {

const CLanguageTable& Language()
{
    // Static because a reference to it is returned and must stay valid after the call.
    static const CLanguageTable none;
    return theApp ? theApp->m_languageTable : none;
}

} // namespace

CAboutBox::CAboutBox() : CTabPageSSL(IDD), m_view(new CAboutView(this))
{
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramPicture());
    picture->setObjectName(QStringLiteral("picture"));
    // Kept hidden on this page.
    m_view->Link(CAboutView::IDC_MAIL)->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_view, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addStretch();
}

bool CAboutBox::OnInitDialog()
{
    // Set before the filling, so a showEvent that follows an owner's own call does not fill the
    // page again.
    m_bInitialised = true;
    const CIni noSettings;
    const CIni& ini = theApp ? theApp->m_ini : noSettings;
    m_view->Show(MakeAboutContent(ini, Language(), theApp ? theApp->GetVersionString() : std::string()));
    m_nRunTime = ini.GetInt("CurrentSet", "Vita", 0);
    TranslateDialog(this, Language());
    return true;
}

void CAboutBox::showEvent(QShowEvent* e)
{
    CTabPageSSL::showEvent(e);
    // Filled at the first showing unless the owner already did.
    if (!m_bInitialised)
        OnInitDialog();
}

void CAboutBox::ShowRunTime(int minutes)
{
    m_nRunTime = minutes;
    m_view->ShowRunTime(RunTimeLine(Language(), minutes));
}

} // namespace talvoro
