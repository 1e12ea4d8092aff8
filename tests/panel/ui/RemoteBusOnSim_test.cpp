// Other programs drive the real main window over the session bus while it
// runs the simulated radio on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"

#include "MainWindowRun.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace talvoro {

class BusStateListener : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<int, int>> received;
    bool Has(int code, int value) const
    {
        for (const auto& r : received)
            if (r == std::make_pair(code, value))
                return true;
        return false;
    }
public Q_SLOTS:
    void OnState(int code, int value) { received.emplace_back(code, value); }
};

namespace {

using test::CallRemote;

class RemoteBusOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateBus::Address().empty());
        MainWindowTest::SetUp();
        UseSimPty();
    }

    // A client on a connection of its own that registers for the broadcasts.
    QDBusConnection Register(BusStateListener& listener)
    {
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), "client");
        c.connect(QString(), "/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote", "StateChanged", &listener,
                  SLOT(OnState(int, int)));
        QDBusMessage m = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                        "com.quenbel.Talvoro.Remote", "Command");
        m << 66 << 0;
        QDBusPendingCall call = c.asyncCall(m);
        EXPECT_TRUE(test::PumpUntil([&] { return call.isFinished(); }));
        EXPECT_FALSE(call.isError());
        return c;
    }
};

TEST_F(RemoteBusOnSimTest, OtherProgramsTuneReadAndFollowTheRadio)
{
    BusStateListener listener;
    RunWindow([&](CTalvoroDlg&) {
        QDBusConnection client = Register(listener);
        EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7050000; }));
        EXPECT_EQ(CallRemote("Command", {"0", "0"}).out, "(7050000,)");
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(0, 7050000); }));

        // The attenuator from the caller's state 0: on.
        EXPECT_EQ(CallRemote("Command", {"23", "0"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(22, 1); }));
        // Split takes the wanted state.
        EXPECT_EQ(CallRemote("Command", {"7", "1"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split; }));
        EXPECT_EQ(CallRemote("Command", {"7", "1"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split; }));

        // Copied data goes to the radio as it stands: 07 01 selects VFO B.
        EXPECT_EQ(CallRemote("CopyData", {"109", "'0701'"}).out, "(true,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_EQ(CallRemote("CopyData", {"109", "'070'"}).out, "(false,)");
        EXPECT_EQ(CallRemote("Command", {"113", "0"}).out, "(-1,)");
        QDBusConnection::disconnectFromBus("client");
    });
}

TEST_F(RemoteBusOnSimTest, TheDdeServiceFollowsAndDrivesTheRadio)
{
    const auto dde = [](const QString& method, const QStringList& args) {
        QStringList a{"call", "--session", "--dest", "com.quenbel.Talvoro", "--object-path",
                      "/com/quenbel/Talvoro/Dde", "--method", "com.quenbel.Talvoro.Dde." + method};
        return test::RunBusClient("gdbus", a + args);
    };
    RunWindow([&](CTalvoroDlg&) {
        EXPECT_EQ(dde("Execute", {"DDEServer", "000setvfo b"}).exitCode, 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_EQ(dde("Request", {"DDEServer", "RadioVFO"}).out, "('1',)");
        EXPECT_EQ(dde("Execute", {"VOD_UravezaveUI", "000xcvrfreqmode<f:8>10.120,5<m:2>CW"}).exitCode, 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoB.frequency == 10120500 && r.vfoB.mode == 0x03; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dde("Request", {"VOD_UravezaveUI", "FreqDisplay"}).out == "('10120,500',)"; }));
        EXPECT_EQ(dde("Request", {"DDEServer", "RadioMode"}).out, "('CW',)");
        EXPECT_EQ(dde("Request", {"DDEServer", "Mode"}).out, "('CW',)");
    });
}

TEST_F(RemoteBusOnSimTest, CloseRepliesAndRegisteredClientsHearIt)
{
    BusStateListener listener;
    bool closed = false;
    RunWindow([&](CTalvoroDlg& dlg) {
        QDBusConnection client = Register(listener);
        EXPECT_EQ(CallRemote("Command", {"12", "0"}).out, "(0,)");
        closed = test::PumpUntil([&] { return !dlg.isVisible(); });
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(12, 0); }));
        QDBusConnection::disconnectFromBus("client");
    });
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace talvoro

#include "RemoteBusOnSim_test.moc"
