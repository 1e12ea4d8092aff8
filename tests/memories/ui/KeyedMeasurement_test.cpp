// The duplex measurement's keyed second through the real PTT window: a modal
// box opened while the transmitter is keyed does not hold the transmitter; the
// window's timer releases it at its time while the box is still open.

#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "core/ui/WaitWithMessages.h"
#include "link/PttLink.h"
#include "link/ui/TxRx.h"
#include "memories/FakeMemoryRadio.h"
#include "memories/MemoryTransfer.h"
#include "memories/ui/MemoryRadioLink.h"
#include "platform/ScriptedPrompter.h"

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace talvoro {
namespace {

using test::When;

// The main window as the PTT window sees it: the driver keys the transmitter.
class DriverPttLink : public PttLink {
public:
    PttRoute GetPttRoute() override
    {
        PttRoute r;
        r.m_bDriverLink = r.m_bDriverPtt = true;
        return r;
    }
    int GetPttKey() const override { return 0; }
    int RemoteCommand(int, int) override { return 0; }
    void UpdateTransmitState(bool) override {}
    void ApplyPttSettings(const CPttSettings::Values&) override {}
};

class DriverTxRx : public CTxRx {
public:
    using CTxRx::CTxRx;
    std::vector<bool> driver;
    void DrvPTT(bool on) override { driver.push_back(on); }
    bool Keyed() const { return !driver.empty() && driver.back(); }
};

// The fake radio keyed through the program's memory link, waiting with the
// program's wait; the first keyed wait opens a modal box.
class BoxRadio : public test::FakeMemoryRadio {
public:
    BoxRadio(DriverTxRx& ptt, CMemoryRadioLink& link) : m_ptt(ptt), m_link(link) {}

    int KeyFor(int ms, std::function<void()> atEnd) override { return m_link.KeyFor(ms, std::move(atEnd)); }
    void EndKeyedStretch(int stretch) override { m_link.EndKeyedStretch(stretch); }
    bool WaitWithMessages(int ms) override
    {
        if (m_ptt.Keyed() && !boxOpened) {
            boxOpened = true;
            QDialog box;
            When([&] { return box.isVisible() && !m_ptt.Keyed(); }, [&] {
                releasedWhileOpen = true;
                box.reject();
            });
            QTimer::singleShot(20000, &box, &QDialog::reject);
            box.exec();
        }
        return talvoro::WaitWithMessages(static_cast<unsigned>(ms));
    }

    bool boxOpened = false;
    bool releasedWhileOpen = false;

private:
    DriverTxRx& m_ptt;
    CMemoryRadioLink& m_link;
};

TEST(KeyedMeasurement, TheTransmitterIsReleasedAtItsTimeWhileABoxIsOpen)
{
    CLanguageTable language;
    ScriptedPrompter prompter;
    DriverPttLink pttLink;
    DriverTxRx ptt(nullptr, nullptr, &language, &prompter);
    ptt.SetLink(&pttLink);
    pTxRx = &ptt;
    CMemoryRadioLink link(nullptr, &language, &prompter);
    BoxRadio radio(ptt, link);
    radio.state.ShowFrequency(145'600'000);

    bool aborted = false;
    EXPECT_EQ(MeasureDuplex(radio, 145'600'000, aborted), 0);
    pTxRx = nullptr;
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(radio.boxOpened);
    EXPECT_TRUE(radio.releasedWhileOpen);
    EXPECT_EQ(ptt.driver, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace talvoro
