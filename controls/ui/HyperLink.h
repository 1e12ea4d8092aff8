#pragma once
// A static text that acts as a link: link colours, underline, a hand cursor,
// the address as tooltip, sized to its text; a click opens the address.

#include "controls/ColorRef.h"

#include <QCursor>
#include <QLabel>

#include <optional>

namespace talvoro {

class Prompter;

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CHyperLink(QWidget* parent = nullptr);

    void SetURL(const QString& url);
    QString GetURL() const { return m_strURL; }
    // 1 always underlined, 0 never, -1 only while the mouse is over it.
    void SetUnderline(int mode);
    void SetAutoSize(bool adjust) { m_bAdjustToFit = adjust; }
    // Opens the address; a result above 32 is success. The address is passed
    // whole to the desktop's opener, never through a shell.
    virtual int GotoURL(const QString& url);
    // Message boxes go here (default: the application's).
    void SetPrompter(Prompter* prompter) { m_pPrompter = prompter; }

    bool IsVisited() const { return m_bVisited; }
    bool IsOver() const { return m_bOverControl; }
    QColor CurrentColor() const;
    void PositionWindow();
    // The area of the text: the link itself, however large the window grows.
    QRect TextRect() const;

    COLORREF m_crLinkColour = ColorRgb(0, 0, 238);
    COLORREF m_crVisitedColour = ColorRgb(85, 26, 139);
    COLORREF m_crHoverColour = ColorRgb(255, 0, 0);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnClicked();
    void ApplyFont(bool underlined);
    void SetOver(bool over);

    QString m_strURL;
    int m_nUnderline = -1;
    bool m_bOverControl = false;
    bool m_bVisited = false;
    bool m_bAdjustToFit = true;
    Prompter* m_pPrompter = nullptr;
    std::optional<QCursor> m_hand;
};

} // namespace talvoro
