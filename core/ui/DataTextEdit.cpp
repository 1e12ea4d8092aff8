#include "core/ui/DataTextEdit.h"

#include "core/LanguageTable.h"
#include "platform/qt/TextCodec.h"

#include <QLineEdit>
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
        : QValidator(edit), m_refused(std::move(refused)), m_shown(edit->text())
    {
        // The text before a change: what the edit showed (set or accepted).
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
    }

    State validate(QString& input, int&) const override
    {
        if (FirstNonDataCharacter(input).isEmpty())
            return Acceptable;
        // What the edit already shows (a UTF-8 text of a file) stays.
        QStringList added = NonDataCharacters(input);
        for (const QString& shown : NonDataCharacters(m_shown))
            added.removeOne(shown);
        if (added.isEmpty())
            return Acceptable;
        const QString refused = added.front();
        // Told after the key, not inside the edit's own handling of it.
        if (!m_bTelling) {
            m_bTelling = true;
            QMetaObject::invokeMethod(
                const_cast<DataTextValidator*>(this), [this, refused] { Tell(refused); }, Qt::QueuedConnection);
        }
        return Invalid;
    }

private:
    void Tell(const QString& refused) const
    {
        if (m_refused)
            m_refused(EncodeText(refused));
        m_bTelling = false;
    }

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
