#pragma once
// The grid control: a scroll area that paints the cells of its GridController
// and routes mouse, key, wheel and scroll-bar events to it. The owner answers
// notifications through a synchronous handler; a left click on a cell also
// queues gridCommand(controlId).

#include "controls/GridController.h"
#include "controls/GridNotification.h"
#include "controls/GridPrintLayout.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QPrinter;

namespace talvoro {

class CInPlaceEdit;
class CTitleTip;

class CGridCtrl : public QAbstractScrollArea, public GridController, private GridHost {
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr, int nRows = 0, int nCols = 0, int nFixedRows = 0,
                       int nFixedCols = 0);
    ~CGridCtrl() override;

    void SetControlId(unsigned id) { m_nControlId = id; }
    unsigned GetControlId() const { return m_nControlId; }
    // The owner's answer to each notification; a negative reply cancels or undoes.
    void SetNotifyHandler(std::function<int(const GridNotification&)> handler) { m_notify = std::move(handler); }

    // Prints through the print dialog; PrintTo prints on a printer set up by the caller.
    void Print();
    bool PrintTo(QPrinter& printer, const QString& docName = {});

    CInPlaceEdit* GetEditor() const;
    CTitleTip* GetTitleTip() const { return m_pTitleTip; }
    QColor ToQColor(COLORREF clr) const;
    QFont ToQFont(const GridFont& font) const;

    // Called by the editor when it closes.
    void OnEditorEnded(CInPlaceEdit* editor, const QString& text, unsigned lastKey, Qt::KeyboardModifiers mods);

signals:
    void gridCommand(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Printing, page by page, in logical units scaled to the paper.
    virtual void OnBeginPrinting(QPrinter& printer);
    virtual void OnPrint(QPainter& p, int page);
    virtual void OnEndPrinting();
    virtual void PrintHeader(QPainter& p, const GridPrintPage& page);
    virtual void PrintFooter(QPainter& p, const GridPrintPage& page);
    virtual void PrintColumnHeadings(QPainter& p, const GridPrintPage& page);
    virtual void PrintRowHeadings(QPainter& p, const GridPrintPage& page);
    // The cells of a block, row by row, and their grid lines.
    virtual void PrintCells(QPainter& p, const GridPrintBlock& block);

private:
    // GridHost
    int SendNotify(int code, int row, int col) override;
    void PostCommand() override;
    void RedrawCell(int row, int col) override;
    void Refresh() override;
    void SyncScrollBars() override;
    bool OpenEditor(int row, int col, const Rect& rect, unsigned style, const std::string& text,
                    unsigned firstKey) override;
    void ForwardCharToEditor(unsigned key) override;
    void CloseEditor() override;
    bool PasteIntoEditor() override;
    void ShowTitleTip(int row, int col, const Rect& textRect, const Rect& cellRect) override;
    void HideTitleTip() override;
    void SetAutoScrollTimer(bool on) override;
    void SetClipboardText(const std::string& text) override;
    std::optional<std::string> GetClipboardText() override;
    std::string ToClipboardField(const std::string& cellText) override;
    std::string FromClipboardField(const std::string& field, const std::string& cellText) override;
    void FocusNextControl() override;

    void OnDraw(QPainter& p);
    void OnScrollAction(bool vert, int action);
    void TakeSystemColours();
    void UpdateCursor();

    unsigned m_nControlId = 0;
    std::function<int(const GridNotification&)> m_notify;
    std::unique_ptr<GridTextMeasurer> m_measurer;
    QPointer<CInPlaceEdit> m_pEditor;
    CTitleTip* m_pTitleTip = nullptr;
    QTimer m_autoScroll;
    bool m_bSyncing = false;
    std::unique_ptr<GridPrintLayout> m_pPrintLayout;
};

// Draws one cell of a grid (screen or printer): the cell's look, the focus and
// selection colours, heading edges and the sort arrow. rect is the cell's
// rectangle with its last pixel as right and bottom.
bool DrawGridCell(QPainter& p, const CGridCtrl& grid, const CGridCellBase& cell, int row, int col, Rect rect,
                  bool printing);

} // namespace talvoro
