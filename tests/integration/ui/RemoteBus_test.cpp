#include "integration/ui/IntegrationLink.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "common/StateListener.h"
#include "core/Operations.h"
#include "core/ui/UiTestSupport.h"
#include "panel/RemoteCode.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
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
        Operations().Reset();
        CRemoteBus::Handlers h;
        h.command = [this](int code, int value) {
            commands.emplace_back(code, value);
            // A code that waits serves the bus meanwhile, as an operation
            // waiting for the radio does.
            if (whileRunning.count(code))
                whileRunning.at(code)();
            return code * 10 + value;
        };
        h.sendRaw = [this](const std::vector<std::uint8_t>& body) {
            raw.push_back(body);
            return !refuseRaw;
        };
        h.canRun = [this](int code) { return !noWay.count(code); };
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
    std::set<int> noWay;   // codes (kRcCopyData included) whose frames would find no way to the radio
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

// Code 9 runs until another program's code 10 and copied data, waiting
// behind it, are answered: each is answered within its reply time as
// accepted (0, true), code 9 as under way, and both then run in their turn,
// in the order they came.
TEST_F(RemoteBusTest, EveryCallIsAnsweredInTimeAndAnAcceptedOneRunsInItsTurn)
{
    StateListener listener;
    QDBusConnection caller = Client("caller", listener);
    QDBusConnection other = Client("other", listener);
    std::optional<QDBusPendingCall> vfoA, vfoB, copy;
    whileRunning[9] = [&] {
        vfoB = StartCommand(other, 10, 0);
        QDBusMessage m = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                        "com.quenbel.Talvoro.Remote", "CopyData");
        m << 109u << QString("0701");
        copy = other.asyncCall(m);
        EXPECT_TRUE(PumpUntil([&] { return vfoB->isFinished() && copy->isFinished() && vfoA && vfoA->isFinished(); }));
        EXPECT_EQ(commands.size(), 1u);   // nothing ran inside code 9
        EXPECT_TRUE(raw.empty());
    };
    vfoA = StartCommand(caller, 9, 0);
    ASSERT_TRUE(PumpUntil([&] { return vfoA->isFinished() && vfoB && vfoB->isFinished(); }));
    EXPECT_EQ(CommandReply(*vfoA), 0);
    EXPECT_EQ(CommandReply(*vfoB), 0);
    EXPECT_TRUE(copy->reply().arguments().value(0).toBool());
    ASSERT_TRUE(PumpUntil([&] { return commands.size() == 2 && raw.size() == 1; }));
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{9, 0}, {10, 0}}));
    EXPECT_EQ(raw[0], (std::vector<std::uint8_t>{0x07, 0x01}));
    QDBusConnection::disconnectFromBus("caller");
    QDBusConnection::disconnectFromBus("other");
}

// A call that can never run is refused at once and changes nothing: its
// frames would find no way to the radio, or the calls waiting already hold
// more work than the bound; the calls accepted all run, in order.
TEST_F(RemoteBusTest, ACallThatCanNeverRunIsRefusedAtOnceAndTheAcceptedOnesAllRun)
{
    noWay = {1, kRcCopyData};
    EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(-1,)");
    EXPECT_EQ(CallRemote("CopyData", {"109", "'03'"}).out, "(false,)");
    EXPECT_EQ(CallRemote("Command", {"2", "0"}).out, "(20,)");   // a read is answered
    EXPECT_TRUE(commands.size() == 1 && raw.empty());
    noWay.clear();
    commands.clear();

    StateListener listener;
    QDBusConnection other = Client("other", listener);
    std::vector<QDBusPendingCall> flood;
    whileRunning[9] = [&] {
        // Far more than the waiting work may hold, each asked without waiting.
        for (int i = 0; i < 200; ++i)
            flood.push_back(StartCommand(other, 1, i));
        EXPECT_TRUE(PumpUntil([&] {
            return std::all_of(flood.begin(), flood.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
        }));
    };
    EXPECT_EQ(CallRemote("Command", {"9", "0"}).out, "(0,)");
    std::vector<int> accepted;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const int reply = CommandReply(flood[static_cast<std::size_t>(i)]);
        if (reply == -1)
            ++refused;
        else
            accepted.push_back(i);
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted.size(), 10u);
    ASSERT_TRUE(PumpUntil([&] { return commands.size() == accepted.size() + 1; }));
    std::vector<std::pair<int, int>> expected{{9, 0}};
    for (int i : accepted)
        expected.emplace_back(1, i);
    EXPECT_EQ(commands, expected);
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
