/*
 * Runs a folder browser whose OK passes the typed or current path to the owning CPathDialog, which
 * checks it and may have the folder created. The browser closes as accepted only when that check
 * succeeds; otherwise it stays open. The outcome travels back in the owner's m_bAccepted, not in
 * the result of exec.
 */
#include "controls/ui/PathDialog.h"

#include "controls/FolderCheck.h"
#include "core/ui/TalvoroApp.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/TextCodec.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace talvoro {

CPathDialogSub::CPathDialogSub(CPathDialog& owner, QWidget* parent) : QFileDialog(parent), m_owner(owner)
{
    // The child widgets looked up by name in this class exist only in Qt's own dialog, not in a
    // native one.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The browser disables OK for a folder that does not exist; a typed path
    // keeps it enabled, so that OK can offer to create it.
    if (QPushButton* ok = OkButton())
        ok->installEventFilter(this);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty() && OkButton())
                OkButton()->setEnabled(true);
        });
}

QPushButton* CPathDialogSub::OkButton() const
{
    const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

bool CPathDialogSub::eventFilter(QObject* watched, QEvent* event)
{
    // Enabling the button sends another EnabledChange through this filter; the test for a disabled
    // button stops the recursion there.
    if (event->type() == QEvent::EnabledChange && watched == OkButton()) {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!OkButton()->isEnabled() && edit && !edit->text().isEmpty())
            OkButton()->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
}

QString CPathDialogSub::TypedPath() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (typed.isEmpty())
        return directory().absolutePath();
    if (QDir::isAbsolutePath(typed))
        return typed;
    // With /home/a open, typing "sub" gives /home/a/sub.
    return directory().absolutePath() + QLatin1Char('/') + typed;
}

void CPathDialogSub::accept()
{
    if (m_owner.OnOK(EncodeText(TypedPath()))) {
        // Goes past QFileDialog::accept, which would apply Qt's own checks to the path.
        QDialog::done(QDialog::Accepted);
    } else if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        edit->setFocus();
    }
}

CPathDialog::CPathDialog(const std::string& caption, const std::string& title, const std::string& initialFolder,
                         QWidget* parent)
    : m_strCaption(caption), m_strTitle(title), m_strInitialFolder(initialFolder), m_pParent(parent)
{
}

bool CPathDialog::OnOK(const std::string& path)
{
    static CLanguageTable noLanguage;
    static QtPrompter fallback;
    const CLanguageTable& table = theApp ? theApp->m_languageTable : noLanguage;
    // A prompter given by SetPrompter comes first, then the application's, then the local fallback
    // when there is no application object.
    Prompter& prompter = m_pPrompter ? *m_pPrompter : theApp ? theApp->GetPrompter() : fallback;
    // Stored before the check, so GetPathName also returns a refused path; callers must look at
    // the result of DoModal.
    m_strPath = path;
    if (FolderCheck::EnsureFolderExists(path, table, prompter) != 0)
        return false;
    m_bAccepted = true;
    return true;
}

int CPathDialog::DoModal()
{
    // Reset so that an earlier success does not count when the same object is run again and
    // cancelled.
    m_bAccepted = false;
    CPathDialogSub dlg(*this, m_pParent);
    if (!m_strCaption.empty())
        dlg.setWindowTitle(DecodeText(m_strCaption));
    if (!m_strTitle.empty())
        dlg.setLabelText(QFileDialog::LookIn, DecodeText(m_strTitle));
    dlg.setDirectory(m_strInitialFolder.empty() ? QDir::currentPath() : DecodeText(m_strInitialFolder));
    dlg.exec();
    return m_bAccepted ? 1 : -1;
}

} // namespace talvoro
