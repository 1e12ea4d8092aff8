#pragma once
// A tab control whose tabs each own a page: the control takes the page as its
// child, sizes it to the area under the tabs, shows the selected page only,
// and gives the focus back to the control that last had it on that page.

#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <vector>

namespace talvoro {

class CTabCtrlSSL : public QWidget {
    Q_OBJECT
public:
    explicit CTabCtrlSSL(QWidget* parent = nullptr);
    ~CTabCtrlSSL() override;

    // The index of the new tab, or -1 (nothing added) for a null page.
    int AddPage(const QString& title, int pageId, QWidget* page);
    int AddPageEx(const QString& title, int pageId, QWidget* page, bool deleteOnDestroy);
    bool ActivatePage(int index);
    int GetActivePage() const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* GetPage(int index) const;
    int GetPageId(int index) const;
    void ResizePage(int index, int cx, int cy);
    QTabBar* TabBar() const { return m_tabBar; }

protected:
    virtual bool OnInitPage(int index, int pageId);
    virtual void OnActivatePage(int index, int pageId);
    virtual void OnDeactivatePage(int index, int pageId);
    virtual void OnDestroyPage(int index, int pageId);

    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Page {
        QPointer<QWidget> window;
        bool deleteOnDestroy;
        QPointer<QWidget> focus;
        int id;
    };
    void OnSelChange(int index);
    void HidePage(int index);
    void ShowPage(int index);
    void FocusPage(int index);
    void RememberFocus(QWidget* now);

    QTabBar* m_tabBar;
    std::vector<Page> m_pages;
    int m_nCurrent = -1;
    bool m_bAdding = false;
};

} // namespace talvoro
