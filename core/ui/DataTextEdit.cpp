#include "core/ui/DataTextEdit.h"

#include "core/LanguageTable.h"
#include "platform/qt/TextCodec.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QValidator>

namespace talvoro {

namespace {

// The characters of text Windows-1252 cannot hold, in order.
QStringList NonDataCharacters(QString text)
{
    QStringList found;
    for (QString c = FirstNonDataCharacter(text); !c.isEmpty(); c = FirstNonDataCharacter(text)) {
        found.append(c);
        text.remove(text.indexOf(c), c.size());
    }
    return found;
}

class DataTextValidator : public QValidator {
public:
    DataTextValidator(QLineEdit* edit, std::function<void(const std::string&)> refused)
        : QValidator(edit), m_inner(edit->validator()), m_refused(std::move(refused)), m_shown(edit->text())
    {
        // The text before a change: what the edit showed (set or accepted).
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        // The edit's own rule first (a number cell's digits).
        const State inner = m_inner ? m_inner->validate(input, pos) : Acceptable;
        if (inner == Invalid || FirstNonDataCharacter(input).isEmpty())
            return inner;
        // What the edit already shows (a UTF-8 text of a file) stays.
        QStringList added = NonDataCharacters(input);
        for (const QString& shown : NonDataCharacters(m_shown))
            added.removeOne(shown);
        if (added.isEmpty())
            return inner;
        const QString refused = added.front();
        // Told after the key, not inside the edit's own handling of it.
        if (!m_bTelling) {
            m_bTelling = true;
            QMetaObject::invokeMethod(
                const_cast<DataTextValidator*>(this), [this, refused] { Tell(refused); }, Qt::QueuedConnection);
        }
        return Invalid;
    }

    void fixup(QString& input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    void Tell(const QString& refused) const
    {
        if (m_refused)
            m_refused(EncodeText(refused));
        m_bTelling = false;
    }

    QPointer<const QValidator> m_inner;
    std::function<void(const std::string&)> m_refused;
    QString m_shown;
    mutable bool m_bTelling = false;
};

} // namespace

void LimitToDataText(QLineEdit* edit, std::function<void(const std::string& character)> refused)
{
    edit->setValidator(new DataTextValidator(edit, std::move(refused)));
}

std::string DataCharacterMessage(const CLanguageTable& language, const std::string& character)
{
    return language.FormatString1(IDS_NOT_A_DATA_FILE_CHARACTER, character);
}

} // namespace talvoro
