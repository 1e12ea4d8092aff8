#include "panel/ui/AboutDlg.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/HyperLink.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/qt/TextCodec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace talvoro {

std::string ProgramName() { return "Talvoro"; }
std::string ProductLine() { return "Transceiver controller for the IC-706 family - Quenbel"; }
std::string MailAddress() { return "talvoro@quenbel.example"; }
std::string WebAddress() { return "https://quenbel.example/talvoro"; }
std::string ForumAddress() { return "https://forum.quenbel.example/talvoro"; }

std::string FormatRunTime(int minutes)
{
    const long long total = minutes < 0 ? 0 : minutes;
    return fmt::format("{} - {:02}:{:02}", total / 1440, total / 60 % 24, total % 60);
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_staticProgram(new QLabel(this)),
      m_staticProduct(new QLabel(this)),
      m_staticRunTime(new QLabel(this)),
      m_mail(new CHyperLink(this)),
      m_web(new CHyperLink(this)),
      m_forum(new CHyperLink(this))
{
    setWindowTitle(QStringLiteral("About"));
    SetControlId(m_staticProgram, IDC_PROGRAM);
    SetControlId(m_staticProduct, IDC_PRODUCT);
    SetControlId(m_staticRunTime, IDC_RUNTIME);
    SetControlId(m_mail, IDC_MAIL);
    SetControlId(m_web, IDC_WEB);
    SetControlId(m_forum, IDC_FORUM);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_staticProgram, m_staticProduct, m_mail, m_web, m_forum,
                                                      m_staticRunTime})
        texts->addWidget(w);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::SetServices(const CIni* ini, const CLanguageTable* table, std::string version)
{
    m_pIni = ini;
    m_pTable = table;
    m_strVersion = std::move(version);
}

QLabel* CAboutDlg::Label(int id) const
{
    for (QLabel* l : {m_staticProgram, m_staticProduct, m_staticRunTime})
        if (ControlId(l) == id)
            return l;
    return Link(id);
}

CHyperLink* CAboutDlg::Link(int id) const
{
    return id == IDC_MAIL ? m_mail : id == IDC_WEB ? m_web : id == IDC_FORUM ? m_forum : nullptr;
}

bool CAboutDlg::OnInitDialog()
{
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
    const CLanguageTable fallback;
    const CLanguageTable& table = m_pTable ? *m_pTable : fallback;
    TranslateDialog(this, table);

    std::string program = table.Translate(ProgramName()) + " - " + m_strVersion;
    const int beta = m_pIni ? m_pIni->GetInt("Setup", "Beta", 0) : 0;
    if (beta != 0)
        program += table.FormatText(" BETA %d", beta);
    m_staticProgram->setText(DecodeText(program));
    m_staticProduct->setText(DecodeText(ProductLine()));

    m_mail->setText(DecodeText(MailAddress()));
    m_mail->SetURL(DecodeText("mailto:" + MailAddress()));
    m_mail->SetUnderline(1);

    const int minutes = m_pIni ? m_pIni->GetInt("CurrentSet", "Vita", 0) : 0;
    m_staticRunTime->setText(DecodeText(table.LoadTranslatedString(1390) + FormatRunTime(minutes)));

    m_web->setText(DecodeText(WebAddress()));
    m_web->SetURL(DecodeText(WebAddress()));
    m_web->SetUnderline(1);
    m_forum->setText(DecodeText(ForumAddress()));
    m_forum->SetURL(DecodeText(ForumAddress()));
    m_forum->SetUnderline(1);
    return true;
}

} // namespace talvoro
