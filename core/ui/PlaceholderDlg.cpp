/*
 * Builds a small window with a notice, a version line and a Close button; OnInitDialog fills in
 * the version and translates the texts before each showing.
 */
#include "core/ui/PlaceholderDlg.h"

#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "platform/qt/TextCodec.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

namespace {
constexpr unsigned kPlaceholderId = 102; // the main window's help topic
}

CPlaceholderDlg::CPlaceholderDlg(CTalvoroApp& app) : CMyFontDialog(kPlaceholderId), m_app(app)
{
    setWindowTitle("Talvoro");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("The front panel is not built yet.", this);
    text->setObjectName("id1000");
    auto* version = new QLabel(this);
    version->setObjectName("id1001");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("id2");
    // Ending the modal run lets InitInstance go on: it destroys the window and the program exits.
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    layout->addWidget(text);
    layout->addWidget(version);
    layout->addWidget(close, 0, Qt::AlignRight);
}

bool CPlaceholderDlg::OnInitDialog()
{
    // The label is found by the object name the constructor gave it, so the two must stay the
    // same.
    findChild<QLabel*>("id1001")->setText("Version " + DecodeText(m_app.GetVersionString()));
    TranslateDialog(this, m_app.m_languageTable);
    return true;
}

} // namespace talvoro
