/*
 * Fills one window with samples of the custom controls, preset to fixed values so that their looks
 * can be compared. The constructor calls one builder method per group and sets the returned boxes
 * in two columns: the small controls on the left, tabs and grid on the right. Widgets are made
 * without a parent and get one when a layout takes them in, so Qt deletes them with the window.
 * The font drawer is the exception: the gallery owns it through m_fontDrawer. Nothing here reacts
 * to the user; the only delayed step is a timer that opens a grid edit.
 */
#include "tools/ui/ControlsGallery.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/HyperLink.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MaskEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/MySlider.h"
#include "controls/ui/MySliderControl.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/ODrawCombo.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/TabPageSSL.h"
#include "controls/ui/ZipSliderCtl.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace talvoro {

namespace {

// The two colours StateButton hands to each button, for state true and state false in that order.
constexpr COLORREF kLit = ColorRgb(0, 160, 0);
constexpr COLORREF kDark = ColorRgb(90, 90, 90);

// A titled box holding the widgets in a row, each with a caption below it.
QGroupBox* Row(const QString& title, std::initializer_list<std::pair<QWidget*, QString>> items)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    int col = 0;
    // Widget and caption share a column: col moves on only after the caption is placed in row 1,
    // so the next pair starts one column to the right.
    for (const auto& [widget, caption] : items) {
        grid->addWidget(widget, 0, col);
        auto* label = new QLabel(caption);
        label->setAlignment(Qt::AlignHCenter);
        grid->addWidget(label, 1, col++);
    }
    return box;
}

// Used for the Split pair in Buttons and for the button on each tab page, so a change of colours
// shows in both places.
CMyBtnST* StateButton(const QString& text, bool lit)
{
    auto* b = new CMyBtnST;
    b->setText(text);
    b->SetStateColors(kLit, kDark);
    b->SetState(lit);
    return b;
}

// fg and bk go to the control unchanged, which lets a caller pass COLORREF(-1), as the sample
// captioned "system" does. The minimum width keeps short texts such as USB from making a narrow
// field.
CColorStaticST* Static(const QString& text, COLORREF fg, COLORREF bk)
{
    auto* s = new CColorStaticST;
    s->setText(text);
    s->SetTextColor(fg);
    s->SetBkColor(bk);
    s->setMinimumWidth(90);
    return s;
}

} // namespace

// m_fontDrawer is made before the body runs, as Others() uses it. The builders in the braced list
// run from left to right, which is also the order of the boxes from top to bottom.
CControlsGallery::CControlsGallery(QWidget* parent) : QWidget(parent), m_fontDrawer(std::make_unique<CFontDrawC>())
{
    setWindowTitle("Talvoro controls gallery");
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    for (QWidget* w : {Buttons(), Statics(), Edits(), Sliders(), Others()})
        left->addWidget(w);
    // Takes up the spare height, so the boxes on the left stay together at the top; on the right
    // the grid takes it through its stretch factor of 1.
    left->addStretch();
    right->addWidget(Tabs());
    right->addWidget(Grid(), 1);
}

// Defined where CFontDrawC is a complete type, which a unique_ptr needs to delete its object.
CControlsGallery::~CControlsGallery() = default;

QWidget* CControlsGallery::Buttons()
{
    auto* plain = new CButtonST;
    plain->setText("Plain");
    auto* flat = new CButtonST;
    flat->setText("Flat");
    flat->SetFlat(true);
    auto* disabled = new CButtonST;
    disabled->setText("Disabled");
    disabled->setEnabled(false);
    std::array<CButtonST*, 2> images{};
    // Both buttons get the same bitmaps and differ only in the checked state. The checked one goes
    // to index 0, which the row below captions "image on", so index and caption must change
    // together.
    for (bool checked : {true, false}) {
        auto* b = new CButtonST;
        b->setCheckable(true);
        b->SetBitmapResources(220, 0, 219);
        b->SetDrawBorder(false);
        b->setChecked(checked);
        images[checked ? 0 : 1] = b;
    }
    return Row("Buttons", {{plain, "plain"},
                           {flat, "flat"},
                           {StateButton("Split", true), "lit"},
                           {StateButton("Split", false), "dark"},
                           {disabled, "disabled"},
                           {images[0], "image on"},
                           {images[1], "image off"}});
}

QWidget* CControlsGallery::Statics()
{
    auto* blink = Static("14.250.000", ColorRgb(255, 255, 0), ColorRgb(0, 0, 128));
    // The second blink colour equals the background set above, so text drawn in it cannot be seen:
    // the text seems to go on and off.
    blink->SetBlinkTextColors(ColorRgb(255, 255, 0), ColorRgb(0, 0, 128));
    blink->EnableTextBlink(1, 500);
    return Row("Coloured statics", {{Static("OFF LINE", ColorRgb(255, 0, 0), ColorRgb(0, 0, 0)), "red on black"},
                                    {Static("USB", ColorRgb(0, 255, 0), ColorRgb(32, 32, 32)), "green on grey"},
                                    {Static("Default", COLORREF(-1), COLORREF(-1)), "system"},
                                    {blink, "blinking"}});
}

QWidget* CControlsGallery::Edits()
{
    auto* freq = new CNumEdit;
    freq->SetOptions(0, ',', '.', 0, 9, false, false, false);
    freq->SetValue(14250000);
    auto* decimal = new CNumEdit;
    // Unlike the frequency edit, this one is set up with 2 as its first argument and with two of
    // the flags on, and it shows a negative value with a fraction. In both edits the options come
    // before the value.
    decimal->SetOptions(2, ',', '.', 0, 7, true, true, false);
    decimal->SetValue(-1234.5);
    auto* coloured = new CGCColorEdit;
    coloured->setText("Coloured");
    coloured->SetTextColor(ColorRgb(255, 255, 255));
    coloured->SetBackColor(ColorRgb(0, 100, 0));
    auto* time = new CTimeEdit;
    // A fixed moment, not the clock, so the gallery looks the same on each run.
    time->SetTime(QDateTime(QDate(2024, 1, 1), QTime(13, 45)));
    return Row("Edits", {{freq, "numeric"}, {decimal, "numeric, sign"}, {coloured, "coloured"}, {time, "time"}});
}

QWidget* CControlsGallery::Sliders()
{
    auto* plain = new CMySlider(Qt::Horizontal);
    plain->setValue(40);
    auto* coloured = new CMySliderControl(Qt::Horizontal);
    coloured->SetThumbColors(ColorRgb(200, 0, 0), ColorRgb(0, 0, 200));
    coloured->setValue(70);
    auto* vertical = new CMySliderControl(Qt::Vertical);
    vertical->setValue(30);
    vertical->setMinimumHeight(60);
    // The skin takes the slider's size when it is loaded.
    auto* skinBand = new CZipSliderCtl(Qt::Horizontal);
    skinBand->setFixedSize(120, 24);
    skinBand->setRange(0, 100);
    skinBand->LoadSkin(285);
    // The position lies within the range 0 to 100 set above; the second skin gets another one, 80,
    // so the two thumbs stand apart.
    skinBand->SetThumbPos(35);
    auto* skinGeneral = new CZipSliderCtl(Qt::Horizontal);
    skinGeneral->setFixedSize(120, 24);
    skinGeneral->setRange(0, 100);
    skinGeneral->LoadSkin(286);
    skinGeneral->SetThumbPos(80);
    return Row("Sliders", {{plain, "slider"},
                           {coloured, "custom drawn"},
                           {vertical, "vertical"},
                           {skinBand, "skin 285"},
                           {skinGeneral, "skin 286"}});
}

QWidget* CControlsGallery::Others()
{
    auto* fonts = new CODrawCombo;
    // The combo gets a plain pointer and the gallery keeps ownership, so the drawer must not be
    // replaced while the combo may still draw with it.
    fonts->SetDrawer(m_fontDrawer.get());
    m_fontDrawer->FillComboBox(fonts);
    auto* link = new CHyperLink;
    link->setText("Talvoro home page");
    link->SetURL("https://example.org/talvoro");
    auto* meter = new CPeakMeterCtrl;
    meter->SetBands(1, 18);
    meter->SetLimits(9, 13, 18);
    meter->ShowGrid(true);
    meter->ShowPeakLine(true);
    meter->setMinimumSize(180, 24);
    // 11 lies between the limits 9 and 13 given above, so the sample level is past the first limit
    // but short of the second.
    const int level[] = {11};
    meter->SetData(level, 0, 1);
    return Row("Font combo, hyperlink, level meter", {{fonts, "font combo"}, {link, "hyperlink"}, {meter, "S-meter"}});
}

QWidget* CControlsGallery::Tabs()
{
    auto* tabs = new CTabCtrlSSL;
    for (int i = 0; i < 3; i++) {
        auto* page = new CTabPageSSL;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QString("Contents of page %1").arg(i + 1)));
        // Only the first page has a lit button; the others show the dark state. Texts count from 1
        // while i counts from 0.
        layout->addWidget(StateButton(QString("Button %1").arg(i + 1), i == 0));
        tabs->AddPage(QString("Page %1").arg(i + 1), 1000 + i, page);
    }
    // The argument is not one of the numbers 1000 to 1002 given to AddPage, so those cannot be
    // used here in its place.
    tabs->ActivatePage(1);
    tabs->setMinimumHeight(120);
    auto* box = new QGroupBox("Tab control with pages");
    (new QVBoxLayout(box))->addWidget(tabs);
    return box;
}

QWidget* CControlsGallery::Grid()
{
    auto* grid = new CMyGridCtrl;
    const char* headings[] = {"#", "Frequency", "Mode", "Name"};
    const char* modes[] = {"USB", "LSB", "CW", "FM", "AM"};
    const char* names[] = {"Beacon", "Net", "Repeater", "Contest", "DX window", "Local"};
    grid->SetColumnCount(4);
    // One heading row and twelve data rows, which is why the loop below runs from 1 to 12.
    grid->SetRowCount(13);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetHeaderSort(true);
    grid->SetEditable(true);
    for (int c = 0; c < 4; c++)
        grid->SetItemText(0, c, headings[c]);
    for (int r = 1; r < 13; r++) {
        grid->SetItemText(r, 0, std::to_string(r));
        // Mixes the order so that sorting has work to do. 7919 leaves 2 when divided by 13, so row
        // 1 gives 2 and 5800000, row 6 gives 12 and 25800000, row 7 gives 1 and 3800000. As 13 is
        // prime, the twelve rows get twelve different frequencies.
        grid->SetItemText(r, 1, std::to_string(1800000 + (r * 7919 % 13) * 2000000));
        grid->SetItemText(r, 2, modes[r % 5]);
        grid->SetItemText(r, 3, names[r % 6]);
    }
    grid->SetItemBkColour(3, 3, ColorRgb(255, 255, 160));
    grid->SetItemFgColour(4, 2, ColorRgb(200, 0, 0));
    grid->AutoSizeColumns();
    // Must follow AutoSizeColumns: the extra 20 is added to the width found there.
    grid->SetColumnWidth(1, grid->GetColumnWidth(1) + 20);
    // Set before the sort that needs it. The cells hold text, and compared as text 11800000 would
    // come before 3800000.
    grid->SetCompareFunction(CMyGridCtrl::CompareCellInteger);
    grid->SortItems(1, true);
    grid->SetSortColumn(1);
    // Focus and selection are set after the sort, so they name places in the sorted grid. The
    // focus cell lies inside the selected range, rows 5 to 6 and columns 1 to 2.
    grid->SetFocusCell(5, 2);
    grid->SetSelectedRange(5, 1, 6, 2);
    // An edit open on one cell once the window is up.
    QTimer::singleShot(0, grid, [grid] { grid->OnEditCell(2, 3, {}, VK_LBUTTON); });
    auto* box = new QGroupBox("Grid: heading row, fixed column, sorted by frequency, editing");
    (new QVBoxLayout(box))->addWidget(grid);
    box->setMinimumHeight(300);
    return box;
}

} // namespace talvoro
