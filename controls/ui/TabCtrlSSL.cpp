/*
 * Shows one page widget at a time below a tab bar and remembers the control that last had the
 * focus in each page. A tab change signalled by the bar reaches OnSelChange, which calls the
 * deactivate and activate hooks around the switch; ActivatePage makes the switch with that signal
 * blocked and calls neither hook. A page's index in m_pages is also its tab index, so both lists
 * must stay in step.
 */
#include "controls/ui/TabCtrlSSL.h"

#include <QApplication>
#include <QEvent>

namespace talvoro {

CTabCtrlSSL::CTabCtrlSSL(QWidget* parent) : QWidget(parent), m_tabBar(new QTabBar(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabBar->setDrawBase(true);
    m_tabBar->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, &CTabCtrlSSL::OnSelChange);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { RememberFocus(now); });
}

CTabCtrlSSL::~CTabCtrlSSL()
{
    // Removing the pages below can move the focus, and RememberFocus must not run while the list
    // is being taken down.
    disconnect(qApp, nullptr, this, nullptr);
    for (int i = static_cast<int>(m_pages.size()) - 1; i >= 0; --i) {
        Page& p = m_pages[static_cast<size_t>(i)];
        OnDestroyPage(i, p.id);
        // The pointer is null when the page was deleted elsewhere; its entry still counts for the
        // indexes.
        if (!p.window)
            continue;
        if (p.deleteOnDestroy) {
            delete p.window;
        } else {
            // The page object belongs to its owner: it leaves with its window hidden.
            p.window->hide();
            // A page left as a child would be deleted by the base class destructor.
            p.window->setParent(nullptr);
        }
    }
    m_pages.clear();
}

bool CTabCtrlSSL::OnInitPage(int, int) { return true; }
void CTabCtrlSSL::OnActivatePage(int, int) {}
void CTabCtrlSSL::OnDeactivatePage(int, int) {}
void CTabCtrlSSL::OnDestroyPage(int, int) {}

int CTabCtrlSSL::AddPage(const QString& title, int pageId, QWidget* page)
{
    return AddPageEx(title, pageId, page, false);
}

int CTabCtrlSSL::AddPageEx(const QString& title, int pageId, QWidget* page, bool deleteOnDestroy)
{
    // Adding the first tab selects it and emits currentChanged before its page is in m_pages; the
    // flag makes OnSelChange ignore that.
    m_bAdding = true;
    const int index = m_tabBar->addTab(title);
    if (!page) {
        m_tabBar->removeTab(index);
        m_bAdding = false;
        return -1;
    }
    // The Qt::Widget flag turns even a former top-level window into an embedded child.
    page->setParent(this, Qt::Widget);
    page->hide();
    m_pages.push_back({page, deleteOnDestroy, nullptr, pageId});
    if (width() > 0 && height() > 0)
        ResizePage(index, width(), height());
    QWidget* first = nullptr;
    // When the hook returns true, the page starts at the first child found that accepts Tab focus.
    // False means the focus as it stands now is kept, so the hook can choose the control itself.
    if (OnInitPage(index, pageId)) {
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus) {
                first = child;
                break;
            }
        }
    } else {
        first = QApplication::focusWidget();
    }
    m_pages.back().focus = first;
    m_bAdding = false;
    if (index == 0) {
        m_nCurrent = 0;
        ShowPage(0);
    }
    return index;
}

QWidget* CTabCtrlSSL::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].window.data() : nullptr;
}

int CTabCtrlSSL::GetPageId(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].id : -1;
}

int CTabCtrlSSL::GetActivePage() const
{
    return m_tabBar->currentIndex();
}

void CTabCtrlSSL::ResizePage(int index, int cx, int cy)
{
    QWidget* page = GetPage(index);
    if (!page)
        return;
    const int rows = m_tabBar->sizeHint().height();
    // A 300 by 200 control with a tab row of 24 puts the page at (4, 28) with size 292 by 168;
    // sizes too small for the margins end at 0.
    page->setGeometry(4, rows + 4, std::max(0, cx - 8), std::max(0, cy - rows - 8));
}

void CTabCtrlSSL::RememberFocus(QWidget* now)
{
    QWidget* page = GetPage(m_nCurrent);
    // Focus that moves outside the page leaves the remembered control as it was.
    if (now && page && page->isAncestorOf(now))
        m_pages[static_cast<size_t>(m_nCurrent)].focus = now;
}

void CTabCtrlSSL::HidePage(int index)
{
    if (QWidget* page = GetPage(index)) {
        // Saved before hiding, because hiding a page takes the focus away from its controls.
        RememberFocus(QApplication::focusWidget());
        page->hide();
    }
}

void CTabCtrlSSL::FocusPage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    if (QWidget* f = m_pages[static_cast<size_t>(index)].focus)
        f->setFocus(Qt::OtherFocusReason);
}

void CTabCtrlSSL::ShowPage(int index)
{
    if (QWidget* page = GetPage(index)) {
        ResizePage(index, width(), height());
        page->show();
        page->raise();
        FocusPage(index);
    }
}

void CTabCtrlSSL::OnSelChange(int index)
{
    if (m_bAdding)
        return;
    if (m_nCurrent >= 0 && m_nCurrent < GetPageCount()) {
        // The hook runs while the old page is still visible and current.
        OnDeactivatePage(m_nCurrent, GetPageId(m_nCurrent));
        HidePage(m_nCurrent);
    }
    m_nCurrent = index;
    if (index >= 0 && index < GetPageCount()) {
        ShowPage(index);
        OnActivatePage(index, GetPageId(index));
    }
}

bool CTabCtrlSSL::ActivatePage(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return false;
    // Already selected: success, with the focus left where it is.
    if (index == m_tabBar->currentIndex())
        return true;
    HidePage(m_nCurrent);
    {
        // Unblocked, the change would run OnSelChange, which would call the hooks and make the
        // switch a second time.
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    m_nCurrent = index;
    ShowPage(index);
    return true;
}

void CTabCtrlSSL::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_tabBar->setGeometry(0, 0, width(), m_tabBar->sizeHint().height());
    // Only the current page is resized here; a hidden one gets its size in ShowPage.
    ResizePage(m_nCurrent, width(), height());
}

void CTabCtrlSSL::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    FocusPage(m_nCurrent);
}

// This filter sees the release before the tab bar does. Queuing the focus change lets the bar
// finish first, and m_nCurrent is read only then.
bool CTabCtrlSSL::eventFilter(QObject* watched, QEvent* e)
{
    // A click on the tabs gives the focus to the selected page's control.
    if (watched == m_tabBar && e->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, [this] { FocusPage(m_nCurrent); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

} // namespace talvoro
