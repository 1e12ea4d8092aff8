#include "integration/ui/IntegrationLink.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "common/StateListener.h"
#include "core/ui/UiTestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

namespace {

using test::CallRemote;
using test::CommandReply;
using test::StartCommand;
using test::RunBusClient;
using test::StateListener;
using test::PumpUntil;

class RemoteBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateBus::Address().empty());
        CRemoteBus::Handlers h;
        h.command = [this](int code, int value, CRemoteBus::ReplyClock::time_point) {
            commands.emplace_back(code, value);
            // A code that waits serves the bus meanwhile, as an operation
            // waiting for the radio does.
            if (whileRunning.count(code))
                whileRunning.at(code)();
            return code * 10 + value;
        };
        h.sendRaw = [this](const std::vector<std::uint8_t>& body, CRemoteBus::ReplyClock::time_point) {
            raw.push_back(body);
            return !refuseRaw;
        };
        ASSERT_TRUE(link.StartBus(QDBusConnection::sessionBus(), h));
    }

    // A client connection of its own, listening for StateChanged.
    QDBusConnection Client(const QString& name, StateListener& listener)
    {
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), name);
        listener.Listen(c);
        return c;
    }

    // Command from the client connection, waited for while serving the bus.
    int ClientCommand(QDBusConnection& c, int code, int value)
    {
        QDBusPendingCall call = StartCommand(c, code, value);
        EXPECT_TRUE(PumpUntil([&] { return call.isFinished(); }));
        return CommandReply(call);
    }

    std::vector<int> miniPanel;
    CIntegrationLink link{[this](int code, int value) { miniPanel.push_back(code * 1000 + value); }};
    std::vector<std::pair<int, int>> commands;
    std::vector<std::vector<std::uint8_t>> raw;
    bool refuseRaw = false;   // the window's queue is full
    std::map<int, std::function<void()>> whileRunning;   // what a code does while it runs
};

TEST_F(RemoteBusTest, CommandsFromOtherProgramsReachTheWindowAndTheReplyComesBack)
{
    EXPECT_EQ(CallRemote("Command", {"3", "5"}).out, "(35,)");
    const auto send = RunBusClient("dbus-send", {"--session", "--print-reply", "--dest=com.quenbel.Talvoro",
                                                 "/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote.Command",
                                                 "int32:0", "int32:-7"});
    EXPECT_TRUE(send.out.endsWith("int32 -7")) << send.out.toStdString();
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{3, 5}, {0, -7}}));
    // Wrong types and unknown methods are refused by the bus; the service goes on.
    EXPECT_NE(CallRemote("Command", {"'x'", "'y'"}).exitCode, 0);
    EXPECT_NE(CallRemote("Command", {"1"}).exitCode, 0);
    EXPECT_NE(CallRemote("Nothing", {}).exitCode, 0);
    EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(7050010,)");
    EXPECT_EQ(commands.size(), 3u);
}

// Code 9 waits (serving the bus) while another program calls code 10, then
// reads the frequency: the read is answered at once, code 10 runs once code 9
// has returned.
TEST_F(RemoteBusTest, ACallThatComesWhileAnotherRunsIsServedAfterIt)
{
    StateListener listener;
    QDBusConnection other = Client("other", listener);
    std::optional<QDBusPendingCall> vfoB, read;
    whileRunning[9] = [&] {
        vfoB = StartCommand(other, 10, 0);
        read = StartCommand(other, 0, 0);
        // The bus hands one connection's calls over in order: code 10 has come once the read has.
        EXPECT_TRUE(PumpUntil([&] { return read->isFinished(); }));
    };
    EXPECT_EQ(CallRemote("Command", {"9", "0"}).out, "(90,)");
    ASSERT_TRUE(vfoB && read);
    ASSERT_TRUE(PumpUntil([&] { return vfoB->isFinished(); }));
    EXPECT_EQ(CommandReply(*read), 0);
    EXPECT_EQ(CommandReply(*vfoB), 100);
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{9, 0}, {0, 0}, {10, 0}}));
    QDBusConnection::disconnectFromBus("other");
}

// Code 9 runs until another program's code 10, waiting behind it, is
// answered: code 10's turn never came, so it is refused and never runs; code
// 9, still running at its own reply time, is answered as under way.
TEST_F(RemoteBusTest, EveryCallIsAnsweredInTimeAndOneWhoseTurnCannotComeNeverRuns)
{
    StateListener listener;
    QDBusConnection caller = Client("caller", listener);
    QDBusConnection other = Client("other", listener);
    std::optional<QDBusPendingCall> vfoA, vfoB;
    whileRunning[9] = [&] {
        vfoB = StartCommand(other, 10, 0);
        EXPECT_TRUE(PumpUntil([&] { return vfoB->isFinished() && vfoA && vfoA->isFinished(); }));
    };
    vfoA = StartCommand(caller, 9, 0);
    ASSERT_TRUE(PumpUntil([&] { return vfoA->isFinished() && vfoB && vfoB->isFinished(); }));
    EXPECT_EQ(CommandReply(*vfoA), 0);
    EXPECT_EQ(CommandReply(*vfoB), -1);
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{9, 0}}));
    // Copied data waits its turn the same way.
    whileRunning[9] = [&] {
        QDBusMessage m = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                        "com.quenbel.Talvoro.Remote", "CopyData");
        m << 109u << QString("0701");
        QDBusPendingCall copy = other.asyncCall(m);
        EXPECT_TRUE(PumpUntil([&] { return copy.isFinished(); }));
        EXPECT_FALSE(copy.reply().arguments().value(0).toBool());
    };
    EXPECT_EQ(ClientCommand(caller, 9, 1), 0);
    EXPECT_TRUE(raw.empty());
    QDBusConnection::disconnectFromBus("caller");
    QDBusConnection::disconnectFromBus("other");
}

TEST_F(RemoteBusTest, CopiedDataIsSentAsARawCommandOnlyWhenWellFormed)
{
    struct Case {
        QString id;
        QString hex;
        bool sent;
        std::vector<std::uint8_t> body;
    };
    const std::vector<Case> cases = {
        {"109", "03", true, {0x03}},
        {"109", "0c", true, {0x0C}},
        {"109", "1A0500", true, {0x1A, 0x05, 0x00}},
        {"109", QString(254, 'f'), true, std::vector<std::uint8_t>(127, 0xFF)},
        {"109", "", false, {}},
        {"109", "030", false, {}},
        {"109", QString(256, '0'), false, {}},
        {"109", "0g", false, {}},
        {"109", " 3", false, {}},
        {"109", "03 ", false, {}},
        {"110", "03", false, {}},
        {"0", "03", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " '" + c.hex.toStdString() + "'");
        raw.clear();
        const auto r = RunBusClient("dbus-send", {"--session", "--print-reply", "--dest=com.quenbel.Talvoro",
                                                  "/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote.CopyData",
                                                  "uint32:" + c.id, "string:" + c.hex});
        EXPECT_TRUE(r.out.endsWith(c.sent ? "boolean true" : "boolean false")) << r.out.toStdString();
        if (c.sent) {
            ASSERT_EQ(raw.size(), 1u);
            EXPECT_EQ(raw[0], c.body);
        } else {
            EXPECT_TRUE(raw.empty());
        }
    }
    // A well-formed body the window could not queue is not reported as sent.
    refuseRaw = true;
    EXPECT_EQ(CallRemote("CopyData", {"109", "'03'"}).out, "(false,)");
}

TEST_F(RemoteBusTest, RegisteredClientsReceiveEachChangeOnceUntilTheyLeave)
{
    StateListener registered, bystander;
    {
        QDBusConnection a = Client("a", registered);
        QDBusConnection b = Client("b", bystander);
        EXPECT_EQ(link.BroadcastState(0, 7050000), -1);   // nobody registered yet
        EXPECT_FALSE(link.HasRegisteredWindows());
        EXPECT_EQ(ClientCommand(a, 66, 0), 0);
        EXPECT_EQ(ClientCommand(a, 66, 0), 0);   // twice: still one entry
        EXPECT_TRUE(link.HasRegisteredWindows());
        EXPECT_EQ(link.BroadcastState(2, 6), 0);
        EXPECT_EQ(link.BroadcastState(0, 14250000), 0);
        ASSERT_TRUE(PumpUntil([&] { return registered.received.size() >= 2; }));
        // A round trip later nothing more arrived: each change came once.
        EXPECT_EQ(ClientCommand(b, 19, 0), 190);
        EXPECT_EQ(registered.received, (std::vector<std::pair<int, int>>{{2, 6}, {0, 14250000}}));
        EXPECT_TRUE(bystander.received.empty());
        // The mini panel is told every broadcast, registered clients or not.
        EXPECT_EQ(miniPanel, (std::vector<int>{7050000, 2006, 14250000}));
    }
    // The client leaves the bus: it is dropped.
    QDBusConnection::disconnectFromBus("a");
    QDBusConnection::disconnectFromBus("b");
    ASSERT_TRUE(PumpUntil([&] { return !link.HasRegisteredWindows(); }));
    EXPECT_EQ(link.BroadcastState(0, 1), -1);
}

TEST_F(RemoteBusTest, ManyClientsThatRegisterAndVanishLeaveNothingBehind)
{
    StateListener listener;
    {
        QDBusConnection same = Client("same", listener);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ClientCommand(same, 66, i), 0);
        EXPECT_EQ(link.RemoteBus()->Clients().Names().size(), 1u);
    }
    QDBusConnection::disconnectFromBus("same");
    for (int i = 0; i < 200; ++i) {
        const QString name = QString("c%1").arg(i);
        QDBusConnection c = Client(name, listener);
        EXPECT_EQ(ClientCommand(c, 66, i), 0);
        QDBusConnection::disconnectFromBus(name);
    }
    ASSERT_TRUE(PumpUntil([&] { return !link.HasRegisteredWindows(); }));
    EXPECT_EQ(CallRemote("Command", {"19", "0"}).out, "(190,)");
}

TEST_F(RemoteBusTest, CloseIsAnsweredBeforeTheProgramCloses)
{
    const auto r = CallRemote("Command", {"12", "0"});
    EXPECT_EQ(r.out, "(0,)");
    // The close runs after the reply, from the event loop.
    ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{12, 0}}));
}

TEST_F(RemoteBusTest, ATakenNameLeavesTheProgramWithoutTheService)
{
    // The first link holds the name: a second program runs without it.
    QDBusConnection other =
        QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), "other program");
    CIntegrationLink second([](int, int) {});
    EXPECT_FALSE(second.StartBus(other, {}));
    EXPECT_FALSE(second.HasBusService());
    EXPECT_EQ(second.BroadcastState(0, 1), -1);
    EXPECT_FALSE(second.HasRegisteredWindows());
    // The first still answers; once it stops, the name is free again.
    EXPECT_EQ(CallRemote("Command", {"2", "1"}).out, "(21,)");
    link.StopBus();
    EXPECT_NE(CallRemote("Command", {"2", "1"}).exitCode, 0);
    EXPECT_TRUE(second.StartBus(other, {}));
    second.StopBus();
    QDBusConnection::disconnectFromBus("other program");
}

TEST(RemoteBusWithoutBus, NoBusMeansNoService)
{
    CIntegrationLink link([](int, int) {});
    EXPECT_FALSE(link.StartBus(QDBusConnection(QStringLiteral("never connected")), {}));
    EXPECT_EQ(link.BroadcastState(0, 1), -1);
}

} // namespace
} // namespace talvoro
