#pragma once
// The program's owner-drawn buttons. CButtonST: a push button or check box
// (setCheckable) with six state colours, an active and a rest image, flat or
// 3-D look, its own cursor, a tooltip, a popup menu and a URL. CMyBtnST: a
// front-panel switch whose on/off state is the caption colour. CBtnSubClass:
// a plain button that reports a right-button release as NM_RCLICK.

#include "controls/ButtonLook.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <memory>

class QMenu;

namespace talvoro {

class CButtonST : public QPushButton {
    Q_OBJECT
public:
    // Rest images derived from the active one.
    static constexpr int BTNST_AUTO_DARKER = -3;
    static constexpr int BTNST_AUTO_GRAY = -2;

    explicit CButtonST(QWidget* parent = nullptr);
    ~CButtonST() override;

    int SetColor(int index, COLORREF color, bool repaint = true);
    COLORREF GetColor(int index) const { return m_look.GetColor(index); }
    int OffsetColor(int index = 0, int offset = 0, bool repaint = true);
    int SetFlat(bool flat, bool repaint = true);
    int SetDrawBorder(bool draw, bool repaint = true);
    int SetAlign(int align, bool repaint = true);
    int GetAlign() const { return m_look.GetAlign(); }

    // Images: a null rest image means none; restKind derives one.
    int SetIcon(const QIcon& active, const QIcon& rest = QIcon());
    int SetIcon(const QIcon& active, int restKind);
    int SetIconResources(int activeId, int restId = 0);
    int SetBitmaps(const QPixmap& active, const QPixmap& rest = QPixmap());
    int SetBitmaps(const QPixmap& active, int restKind);
    int SetBitmapResources(int activeId, COLORREF = 0, int restId = 0, COLORREF = 0);

    int SetBtnCursor(int cursorId);
    // The menu's actions carry their command id as data(); a chosen one is
    // posted as menuCommand(id). The button owns the menu.
    int SetMenu(QMenu* menu);
    void SetTooltipText(const QString& text, bool activate = true);
    void SetTooltipTextById();
    void SetURL(const QString& url);
    int SetCheck(int check);
    int GetCheck() const { return isCheckable() && isChecked() ? 1 : 0; }
    void SizeToContent();
    // The caption's size grown to hold the image where the look places it.
    QSize sizeHint() const override;

    bool IsFlat() const { return m_bIsFlat; }
    bool IsMouseOver() const { return m_bMouseOnButton; }
    QPixmap ActiveImage() const { return m_images[0]; }
    QPixmap RestImage() const { return m_images[1]; }

signals:
    void menuCommand(int commandId);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void nextCheckState() override;

    QMenu* Menu() const { return m_pMenu.get(); }
    ButtonLook m_look;

private:
    void OnClicked();
    void EndHover();
    void FreeImages();
    ButtonLook::State DrawState() const;

    bool m_bIsFlat = true;
    bool m_bDrawBorder = true;
    bool m_bMouseOnButton = false;
    bool m_bMenuDisplayed = false;
    QPixmap m_images[2];
    std::unique_ptr<QMenu> m_pMenu;
    QString m_strURL;
};

class CMyBtnST : public CButtonST {
    Q_OBJECT
public:
    explicit CMyBtnST(QWidget* parent = nullptr) : CButtonST(parent) {}

    void SetStateColors(COLORREF on, COLORREF off);
    void SetState(bool on);
    void SetStateFromInt(int state) { SetState(state != 0); }
    bool GetState() const { return m_bState; }
    bool ModifyMenuItem(int commandId, int unused, int newCommandId, const QString& text);
    bool RemoveMenuItem(int commandId);
    QString GetMenuItemText(int commandId) const;

private:
    QAction* FindMenuItem(int commandId) const;

    COLORREF m_crOn = 0;
    COLORREF m_crOff = 0;
    bool m_bState = false;
};

class CBtnSubClass : public QPushButton {
    Q_OBJECT
public:
    explicit CBtnSubClass(QWidget* parent = nullptr) : QPushButton(parent) {}

signals:
    // NM_RCLICK with the button's control id.
    void notify(int controlId, int code);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

} // namespace talvoro
