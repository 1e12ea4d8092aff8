/*
 * Takes one number from the operator, typed or from one of three preset buttons. OnInitDialog sets
 * the start value, parses the limit strings into lower, middle and upper values and puts these on
 * the buttons. OnPreset copies its value into the entry field and joins the typed path at OnOK,
 * which leaves the answer in m_dResult. The event filter on the entry keeps the start value
 * selected until the operator acts.
 */
#include "panel/ui/ManualInput.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "panel/ManualInputLimits.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace talvoro {

namespace {
constexpr unsigned kStrValidRange = 177;
constexpr int kPresetIds[3] = {1315, 1316, 1317};
} // namespace

CManualInput::CManualInput(QWidget* parent)
    : CMyFontDialog(IDD, parent),
      m_editEntry(new CNumEdit(this)),
      m_editFormat(new CNumEdit(this)),
      m_staticLimits(new QLabel(QStringLiteral("Limits"), this))
{
    // A sizing frame without a caption.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    SetControlId(m_editEntry, 1103);
    SetControlId(m_editFormat, 1104);
    SetControlId(m_staticLimits, 1050);
    m_editEntry->setAlignment(Qt::AlignRight);
    m_editEntry->installEventFilter(this);
    // Stays hidden: it formats the preset captions with the same options as the entry.
    m_editFormat->hide();
    m_staticLimits->setAlignment(Qt::AlignCenter);

    auto* presets = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_btnPreset[i] = new QPushButton(this);
        SetControlId(m_btnPreset[i], kPresetIds[i]);
        m_btnPreset[i]->setAutoDefault(false);
        presets->addWidget(m_btnPreset[i]);
        connect(m_btnPreset[i], &QPushButton::clicked, this, [this, i] { OnPreset(i); });
    }
    auto* hint = new QLabel(QStringLiteral("Input the value and press Enter.\nPress Esc to abort."), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editEntry);
    layout->addWidget(m_staticLimits);
    layout->addLayout(presets);
    layout->addWidget(hint);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);
}

const CLanguageTable* CManualInput::Table() const
{
    return m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
}

bool CManualInput::OnInitDialog()
{
    const CLanguageTable* table = Table();
    if (table)
        TranslateDialog(this, *table);
    for (CNumEdit* e : {m_editEntry, m_editFormat})
        e->SetOptions(m_nDecimals, '.', '.', 0, 9, m_bSign, false, false);
    m_editEntry->SetValue(m_dValue);

    const ManualInputLimits limits = ParseManualInputLimits(m_strLower, m_strUpper);
    m_dLower = limits.lower;
    m_dMiddle = limits.middle;
    m_dUpper = limits.upper;
    if (limits.valid) {
        const QString unit = DecodeText(limits.unit);
        const double values[3] = {m_dLower, m_dMiddle, m_dUpper};
        for (int i = 0; i < 3; ++i) {
            m_editFormat->SetValue(values[i]);
            m_btnPreset[i]->setText(m_editFormat->text() + unit);
        }
        std::string text;
        // The range text takes the finished captions of the outer buttons, so its numbers carry
        // the same format and unit. Without a table the text stays empty.
        if (table)
            table->FormatString2(text, kStrValidRange, EncodeText(m_btnPreset[0]->text()),
                                 EncodeText(m_btnPreset[2]->text()));
        m_staticLimits->setText(DecodeText(text));
    } else {
        m_staticLimits->clear();
        for (QPushButton* b : m_btnPreset)
            b->setText(QString());
    }
    // Set before setFocus, which may deliver FocusIn at once; the filter selects the value only
    // while this flag is set.
    m_bSelectOnFocus = true;
    m_editEntry->setFocus();
    return true;
}

bool CManualInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editEntry)
        return CMyFontDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && m_bSelectOnFocus) {
        // The field's own focus handling reformats and drops the selection;
        // until the operator acts in it, the value shown at the start is
        // selected again after it, so that typing replaces it.
        static_cast<QObject*>(m_editEntry)->event(event);
        // The event has already been given to the field above, so true is returned; false would
        // deliver the same FocusIn again and lose the selection.
        m_editEntry->selectAll();
        return true;
    }
    // The first key or mouse press ends the reselecting, so a later return of the focus does not
    // mark what has been typed for replacement. Apart from select all, handled below, the press
    // itself goes on.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        m_bSelectOnFocus = false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        m_editEntry->selectAll();
        return true;
    }
    return CMyFontDialog::eventFilter(watched, event);
}

void CManualInput::OnPreset(int index)
{
    // Same order as the captions set in OnInitDialog: index 0 is the lower, 1 the middle and 2 the
    // upper value.
    const double values[3] = {m_dLower, m_dMiddle, m_dUpper};
    m_editEntry->SetValue(values[index]);
    OnOK();
}

void CManualInput::OnOK()
{
    // Read before EndDialog, so the result is ready when the caller gets control back.
    m_dResult = m_editEntry->GetValue();
    EndDialog(IDOK);
}

void CManualInput::keyPressEvent(QKeyEvent* event)
{
    // Enter takes the typed value, wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Handled here and not passed on, so the base class does not act on Enter as well; other
        // keys go to it.
        OnOK();
        return;
    }
    CMyFontDialog::keyPressEvent(event);
}

} // namespace talvoro
