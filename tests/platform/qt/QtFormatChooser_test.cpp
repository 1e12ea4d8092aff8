/*
 * Drives the format chooser against fake audio systems, whose IsFormatSupported decides which
 * formats are offered. Choose blocks in a modal dialog, so a test first queues its answer with
 * OnDialog and then calls Choose, whose event loop runs that answer. The tests pin down the
 * results: 0 with the format replaced on accept, -1 on cancel and 1 when nothing is offered, both
 * with the format left alone.
 */
#include "audio/FakeAudioSystem.h"
#include "platform/qt/QtFormatChooser.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace talvoro {
namespace {

// Acts on the chooser dialog as soon as it is shown.
void OnDialog(const std::function<void(QDialog&, QListWidget&)>& act)
{
    // The zero timer cannot fire here; it fires once an event loop runs, which is the dialog's
    // own, when the dialog is already the active modal widget.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        act(*dialog, *list);
    });
}

TEST(QtFormatChooser, OffersWhatTheInputTakesStartingAtTheCurrentFormat)
{
    struct : FakeAudioSystem {
        bool IsFormatSupported(bool input, int, const WaveFormat& f) override
        {
            // Refusing stereo halves the list, which relies on PcmFormatChoices holding as many
            // mono formats as others.
            return input && f.nChannels == 1; // a mono microphone
        }
    } system;
    QtFormatChooser chooser(nullptr, &system);
    const std::vector<WaveFormat> offered = chooser.Offered();
    EXPECT_EQ(offered.size(), PcmFormatChoices().size() / 2);

    WaveFormat format = WaveFormat::Pcm(22050, 16, 1);
    std::string shownTitle, shownRow;
    OnDialog([&](QDialog& dialog, QListWidget& list) {
        shownTitle = dialog.windowTitle().toStdString();
        shownRow = list.currentItem()->text().toStdString();
        dialog.reject();
    });
    EXPECT_EQ(chooser.Choose("Select audio format", format), -1);
    EXPECT_EQ(shownTitle, "Select audio format");
    EXPECT_EQ(shownRow, "PCM, 22.050 kHz, 16 Bit, Mono");
    EXPECT_EQ(format, WaveFormat::Pcm(22050, 16, 1));

    OnDialog([](QDialog& dialog, QListWidget& list) {
        list.setCurrentRow(0);
        dialog.accept();
    });
    EXPECT_EQ(chooser.Choose("t", format), 0);
    // Row 0 must give offered[0]: the rows of the list keep the order of Offered().
    EXPECT_EQ(format, offered[0]);
}

TEST(QtFormatChooser, NothingToOfferFails)
{
    struct : FakeAudioSystem {
        bool IsFormatSupported(bool, int, const WaveFormat&) override { return false; }
    } system;
    QtFormatChooser chooser(nullptr, &system);
    WaveFormat format;
    EXPECT_EQ(chooser.Choose("t", format), 1);
    EXPECT_EQ(format, WaveFormat{});
}

} // namespace
} // namespace talvoro
