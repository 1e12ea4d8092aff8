/*
 * Shows the custom command keys as a column of buttons and passes clicks on. A left click goes
 * through SendKey to the main window's PanelCommands, a right click through EditKey to the editor
 * and then back to LoadKeys. SetMainWindow runs the initialisation directly and must come before a
 * key can send. Captions appear once LoadKeys has run. Settings, profile and texts are taken from
 * theApp at each use, and steps that need them are skipped when it is null.
 */
#include "panel/ui/CustomKey.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/PanelCommands.h"
#include "panel/ui/CustomKeyEdit.h"
#include "panel/ui/SaveWindowRect.h"
#include "platform/qt/TextCodec.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

namespace talvoro {

CCustomKey* pCustomKey = nullptr;

namespace {

constexpr unsigned IDS_KEY_TIP = 1402;
constexpr int kKeyWidth = 120;

// A caption wider than the key goes on two lines, broken at the last blank
// that lets the first line fit (or the first blank when none does).
QString TwoLineCaption(const QString& caption, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    // Example with 10 pixels a character and a width of 108: AGC FAST ON NOW is 150 wide, the
    // blanks at 3 and 8 leave 30 and 80, the one at 11 leaves 110, so the cut is at 8 and the
    // lines are AGC FAST and ON NOW. Without a blank, cut is -1 and the caption stays whole.
    int cut = caption.indexOf(' ');
    for (int i = cut; i >= 0; i = caption.indexOf(' ', i + 1))
        if (metrics.horizontalAdvance(caption.left(i)) <= width)
            cut = i;
    return cut < 0 ? caption : caption.left(cut) + '\n' + caption.mid(cut + 1);
}

} // namespace

CCustomKey::CCustomKey() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Custom Key"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    for (int n = 1; n <= kCustomKeyCount; ++n) {
        auto* button = new CBtnSubClass;
        SetControlId(button, kKeyIds[static_cast<std::size_t>(n - 1)]);
        button->setAutoDefault(false);
        button->setFixedWidth(kKeyWidth);
        m_btnKeys[static_cast<std::size_t>(n - 1)] = button;
        grid->addWidget(new QLabel(QString::number(n)), n - 1, 0);
        grid->addWidget(button, n - 1, 1);
        // n is copied into the handlers, as a reference would dangle once the loop ends.
        connect(button, &QPushButton::clicked, this, [this, n] { SendKey(n); });
        connect(button, &CBtnSubClass::notify, this, [this, n](int, int code) {
            if (code == NM_RCLICK)
                EditKey(n);
        });
    }
}

void CCustomKey::SetMainWindow(QWidget* main)
{
    m_pMainDlg = main;
    OnInitDialog();
}

CIni* CCustomKey::Ini() const
{
    return theApp ? &theApp->m_ini : nullptr;
}

CProfile* CCustomKey::Profile() const
{
    return theApp ? &theApp->m_profile : nullptr;
}

const CLanguageTable* CCustomKey::Table() const
{
    return theApp ? &theApp->m_languageTable : nullptr;
}

bool CCustomKey::OnInitDialog()
{
    if (const CLanguageTable* table = Table()) {
        TranslateDialog(this, *table);
        m_toolTip.Create(this, table);
        for (CBtnSubClass* button : m_btnKeys)
            m_toolTip.AddToolId(button, IDS_KEY_TIP);
    }
    m_bInitialized = true;
    return true;
}

void CCustomKey::LoadKeys()
{
    // Without an application m_keys keeps what it held, and those captions are shown.
    if (const CIni* ini = Ini())
        m_keys.Load(*ini);
    for (int n = 1; n <= kCustomKeyCount; ++n)
        KeyButton(n)->setText(TwoLineCaption(DecodeText(m_keys.Key(n).description), KeyButton(n)->fontMetrics(),
                                             kKeyWidth - 12));
}

void CCustomKey::SendKey(int n)
{
    // Null both when no main window is set and when it does not implement PanelCommands; nothing
    // is sent then.
    auto* panel = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (!CCustomKeys::IsKey(n) || !panel)
        return;
    const CustomCommandCheck check = m_keys.Send(n, *panel);
    // A hand-edited command that is not hexadecimal bytes is refused with the
    // editor's message.
    if (check != CustomCommandCheck::Ok && theApp)
        theApp->GetPrompter().messageBox(theApp->m_languageTable.Translate(kCommandNotValid), MB_ICONSTOP, 0);
}

void CCustomKey::EditKey(int n)
{
    if (!CCustomKeys::IsKey(n) || !theApp)
        return;
    CCustomKeyEdit editor(n, theApp->m_ini, theApp->m_languageTable, theApp->GetPrompter(), this);
    editor.DoModal();
    LoadKeys();
}

void CCustomKey::setVisible(bool visible)
{
    // Must run before the base call, while the window is still shown. Hiding an already hidden
    // window saves nothing.
    if (!visible && isVisible())
        SaveWindowPosition();
    CMyFontDialog::setVisible(visible);
}

void CCustomKey::SaveWindowPosition()
{
    if (CProfile* profile = Profile())
        SaveWindowRect(*this, *profile, "CustomKey");
}

} // namespace talvoro
