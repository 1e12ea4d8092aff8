/*
 * Replaces each widget's current text with its table translation, converting through EncodeText
 * and DecodeText on the way. The text on display is itself the lookup key, so a second run looks
 * up the already translated texts.
 */
#include "core/ui/TranslateDialog.h"

#include "core/LanguageTable.h"
#include "platform/qt/TextCodec.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace talvoro {

namespace {

QString Translated(const QString& text, const CLanguageTable& table)
{
    if (text.isEmpty())
        return text;
    return DecodeText(table.Translate(EncodeText(text)));
}

void TranslateChild(QWidget* child, const CLanguageTable& table)
{
    if (auto* label = qobject_cast<QLabel*>(child)) {
        // Only labels explicitly set to RichText are left alone; AutoText labels are translated
        // even if they hold markup.
        if (label->textFormat() != Qt::RichText && !label->text().isEmpty())
            label->setText(Translated(label->text(), table));
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
        button->setText(Translated(button->text(), table));
    } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
        group->setTitle(Translated(group->title(), table));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, Translated(tabs->tabText(i), table));
    }
}

} // namespace

void TranslateDialog(QWidget* window, const CLanguageTable& table)
{
    if (!window || !table.IsLoaded())
        return;
    // The search is recursive, so widgets on tab pages are reached too, but it excludes the window
    // itself.
    for (QWidget* child : window->findChildren<QWidget*>())
        TranslateChild(child, table);
    window->setWindowTitle(Translated(window->windowTitle(), table));
}

} // namespace talvoro
