#pragma once
// A window's tooltips: texts by string id through the language table, shown
// in the window's font, and only while the application's tooltip switch is on
// (tested at every tooltip request).

#include <QFont>
#include <QObject>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class QWidget;

namespace talvoro {

class CLanguageTable;

class CToolTipLoc : public QObject {
    Q_OBJECT
public:
    CToolTipLoc() = default;

    // Takes the parent's current font for the tips; style is not used.
    // False without a parent.
    bool Create(QWidget* parent, const CLanguageTable* table, int style = 0);
    // The tip of the window: the translation of the text.
    void AddToolText(QWidget* window, const std::string& text);
    // The tip of the window: the translated string-table entry of the id.
    void AddToolId(QWidget* window, unsigned id);

    // The tip registered for the window (as shown), or an empty text.
    QString GetToolText(QWidget* window) const;
    // The string id of every tip registered by id.
    std::vector<unsigned> GetToolIds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddTool(QWidget* window, const std::string& text);

    const CLanguageTable* m_pTable = nullptr;
    QPointer<QWidget> m_pParent;
    QFont m_font;
    std::map<QObject*, QString> m_tips;
    std::map<QObject*, unsigned> m_ids;
};

} // namespace talvoro
