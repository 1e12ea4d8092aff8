// Tuning from the main window on the simulated radio's driver library: the
// step buttons, the wheel over a digit, the function keys of the application's
// key hook and the Band and Mode menus move the radio; the model set-up shapes
// the menus and the controls.
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroDlgIds.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/ZipSliderCtl.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class TuningUiTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseDriver();
    }

    bool RadioAt(int hz)
    {
        return test::PumpUntil([&] { return m_query("frequency") == hz; });
    }

    // A wheel turn at pos of the widget.
    static void Wheel(QWidget* target, QPoint pos, int delta)
    {
        QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // A wheel turn over the frequency display, under the "+" button of the digit.
    static void WheelOverDigit(CTalvoroDlg& dlg, int plusId, int delta)
    {
        QWidget* plus = dlg.Control(plusId);
        const QPoint x = dlg.m_editFrequency->mapFromGlobal(plus->mapToGlobal(plus->rect().center()));
        Wheel(dlg.m_editFrequency, QPoint(x.x(), dlg.m_editFrequency->height() / 2), delta);
    }

    // Opens the button's menu and chooses the item with the text, as the user does.
    static void ChooseMenuItem(CTalvoroDlg& dlg, int buttonId, const QString& text)
    {
        bool chosen = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer.stop();
            for (QAction* item : menu->actions()) {
                if (item->text() == text && item->isVisible()) {
                    menu->setActiveAction(item);
                    chosen = true;
                }
            }
            if (chosen)
                QTest::keyClick(menu, Qt::Key_Return);
            else
                menu->close();
        });
        timer.start(10);
        Click(dlg, buttonId);
        EXPECT_TRUE(chosen) << text.toStdString();
        QCoreApplication::processEvents();   // the choice is posted
    }

    // The visible items of a button's menu.
    static QStringList MenuItems(CTalvoroDlg& dlg, int buttonId)
    {
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* item : menu->actions())
                if (item->isVisible() && !item->isSeparator())
                    items << item->text();
            menu->close();
        });
        Click(dlg, buttonId);
        return items;
    }
};

TEST_F(TuningUiTest, StepButtonsTheWheelAndTheFunctionKeysTuneTheRadio)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));

        Click(dlg, StepButtonId(1000));
        EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("14.251.000"));
        EXPECT_TRUE(RadioAt(14251000));
        Click(dlg, StepButtonId(-1000000));
        EXPECT_TRUE(RadioAt(13251000));

        // The wheel over the 100 Hz digit turned down, then over 10 MHz up.
        WheelOverDigit(dlg, StepButtonId(100), -120);
        // Ten poll steps held back; one may have passed while the turn, an
        // operation, waited for the radio's answer before it ended.
        EXPECT_GE(dlg.m_state.m_nPollSkip, 9);
        EXPECT_LE(dlg.m_state.m_nPollSkip, 10);
        EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("13.250.900"));
        EXPECT_TRUE(RadioAt(13250900));
        WheelOverDigit(dlg, StepButtonId(10000000), 120);
        EXPECT_TRUE(RadioAt(23250900));
        // Left of the 100 MHz digit nothing is stepped.
        Wheel(dlg.Control(IDC_FREQUENCY_FRAME), QPoint(1, dlg.Control(IDC_FREQUENCY_FRAME)->height() / 2), 120);
        EXPECT_EQ(dlg.m_state.GetFrequency(), 23250900);

        // F2 steps down 10 MHz, Shift+F2 up, through the application's key hook.
        QTest::keyClick(&dlg, Qt::Key_F2);
        EXPECT_TRUE(RadioAt(13250900));
        QTest::keyPress(&dlg, Qt::Key_Shift);
        QTest::keyClick(&dlg, Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyRelease(&dlg, Qt::Key_Shift);
        EXPECT_TRUE(RadioAt(23250900));
        QTest::keyClick(&dlg, Qt::Key_F9);
        EXPECT_TRUE(RadioAt(23250899));
        EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("23.250.899"));
        // A Shift held down before the window came to the front: its press
        // never reached the program, the key's own modifiers tell it.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent f3(type, Qt::Key_F3, Qt::ShiftModifier);
            QApplication::sendEvent(&dlg, &f3);
        }
        EXPECT_TRUE(RadioAt(24250899));
    });
}

TEST_F(TuningUiTest, OffLineTheStepsAndTheVfosWorkFromTheLastFrequencyShown)
{
    const auto control = reinterpret_cast<int (*)(const char*, int)>(m_library.Symbol("SimDriverControl"));
    ASSERT_NE(control, nullptr);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        Click(dlg, IDC_VFO_A);
        // The driver reports itself disconnected: the timer puts "OFF LINE" on the display.
        control("connected", 0);
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == QStringLiteral("OFF LINE"); }));

        // A step button, F6 and the wheel step from 14.250.000, not from 0 up to the lower limit.
        Click(dlg, StepButtonId(1000));
        EXPECT_EQ(dlg.m_state.GetFrequency(), 14251000);
        EXPECT_EQ(dlg.m_state.m_nBand, 4);
        dlg.m_state.ShowFrequencyText(kOffLineText);
        QTest::keyClick(&dlg, Qt::Key_F6);
        EXPECT_EQ(dlg.m_state.GetFrequency(), 14250000);
        dlg.m_state.ShowFrequencyText(kOffLineText);
        WheelOverDigit(dlg, StepButtonId(100), -120);
        EXPECT_EQ(dlg.m_state.GetFrequency(), 14249900);

        // VFO B keeps the last frequency shown as the other VFO's.
        dlg.m_state.ShowFrequencyText(kOffLineText);
        Click(dlg, IDC_VFO_B);
        EXPECT_EQ(dlg.m_state.m_editOtherVfo.GetValue(), 14249900);
        EXPECT_EQ(m_query("frequency"), 14250000);   // nothing went to the radio
    });
}

TEST_F(TuningUiTest, TheBandAndModeMenusSetTheRadioAndTheScaleFollows)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        auto* band = static_cast<QPushButton*>(dlg.Control(IDC_BAND_BUTTON));
        EXPECT_EQ(band->text(), QStringLiteral("20 mt 14MHz"));
        EXPECT_EQ(MenuItems(dlg, IDC_MODE), (QStringList{"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"}));
        EXPECT_EQ(MenuItems(dlg, IDC_BAND_BUTTON).size(), 13);
        EXPECT_EQ(static_cast<QLabel*>(dlg.Control(IDC_RANGE))->text(), QStringLiteral("Range:30.000 Hz\n469.999.999 Hz"));

        // 40 m: the radio takes the band's frequency, LSB and the narrow
        // filter, and the panel reads them back.
        ChooseMenuItem(dlg, IDC_BAND_BUTTON, QStringLiteral("40 mt 7MHz"));
        EXPECT_TRUE(RadioAt(7050000));
        EXPECT_TRUE(test::PumpUntil([&] {
            return dlg.m_state.m_strModeText == "LSB" && dlg.Button(PanelButton::Filter)->GetState();
        }));
        EXPECT_EQ(band->text(), QStringLiteral("40 mt 7MHz"));
        EXPECT_TRUE(dlg.m_sliderBand->isVisible());
        EXPECT_FALSE(dlg.m_sliderGeneral->isVisible());
        EXPECT_EQ(dlg.m_pScaleSlider, dlg.m_sliderBand);
        EXPECT_EQ(dlg.m_sliderBand->minimum(), 7000000);
        EXPECT_EQ(dlg.m_sliderBand->maximum(), 7300000);
        EXPECT_EQ(dlg.m_sliderBand->value(), 7050000);

        // CW from the Mode menu reaches the radio: a fresh read shows it.
        ChooseMenuItem(dlg, IDC_MODE, QStringLiteral("CW"));
        EXPECT_EQ(static_cast<QPushButton*>(dlg.Control(IDC_MODE))->text(), QStringLiteral("CW"));
        dlg.m_state.m_nMode = 0;
        dlg.m_state.SetText(dlg.m_state.m_strModeText, "LSB", IDC_MODE);
        dlg.ReadRadioState(false);
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.m_strModeText == "CW"; }));

        // Below the band the general scale is shown, one megahertz lower.
        Click(dlg, StepButtonId(-1000000));
        EXPECT_TRUE(RadioAt(6050000));
        EXPECT_EQ(band->text(), QStringLiteral("General"));
        EXPECT_FALSE(dlg.m_sliderBand->isVisible());
        EXPECT_TRUE(dlg.m_sliderGeneral->isVisible());
        EXPECT_EQ(dlg.m_pScaleSlider, dlg.m_sliderGeneral);
        EXPECT_EQ(dlg.m_sliderGeneral->minimum(), 6000000);
        EXPECT_EQ(dlg.m_sliderGeneral->maximum(), 7000000);
        EXPECT_EQ(dlg.m_sliderGeneral->value(), 6050000);
    });
}

TEST_F(TuningUiTest, TheIc718HasItsOwnLimitsMenusAndControls)
{
    m_app.m_ini.WriteInt("Setup", "RTX", 3);
    m_app.m_ini.WriteInt("Setup", "LimiteSuperiore", 0);
    RunWindow([&](CTalvoroDlg& dlg) {
        EXPECT_EQ(dlg.m_state.m_nUpperLimit, 29999999);
        EXPECT_EQ(MenuItems(dlg, IDC_MODE), (QStringList{"LSB", "USB", "AM", "CW", "RTTY"}));
        const QStringList bands = MenuItems(dlg, IDC_BAND_BUTTON);
        EXPECT_EQ(bands.size(), 10);
        for (const char* gone : {"6 mt 50MHz", "2 mt 144MHz", "70 cm 430MHz"})
            EXPECT_FALSE(bands.contains(QString::fromLatin1(gone))) << gone;
        EXPECT_EQ(static_cast<QLabel*>(dlg.Control(IDC_RANGE))->text(), QStringLiteral("Range:30.000 Hz\n29.999.999 Hz"));
        for (int id : {int(IDC_DUP_PLUS), int(IDC_DUP_MINUS), int(IDC_OFFSET), int(IDC_DUP_SET)})
            EXPECT_TRUE(dlg.Control(id)->isHidden()) << id;
        EXPECT_EQ(static_cast<QPushButton*>(dlg.Control(IDC_TONE))->text(), QStringLiteral("NR"));
        EXPECT_EQ(static_cast<QPushButton*>(dlg.Control(IDC_TSQL))->text(), QStringLiteral("ANF"));

        // A step beyond the model's upper limit stops at it.
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        Click(dlg, StepButtonId(10000000));
        Click(dlg, StepButtonId(10000000));
        EXPECT_EQ(dlg.m_state.GetFrequency(), 29999999);
        EXPECT_TRUE(RadioAt(29999999));
    });
}

} // namespace
} // namespace talvoro
