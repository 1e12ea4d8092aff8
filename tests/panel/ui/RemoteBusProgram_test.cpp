// The program itself as a bus service: another program reads and sets the
// frequency, and closes it; a registered client hears the close.
#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "common/StateListener.h"
#include "common/ProgramFolderTest.h"
#include "core/ui/UiTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace talvoro {

namespace {

using test::CallRemote;

class RemoteBusProgram : public test::ProgramFolderTest {};

TEST_F(RemoteBusProgram, AnsweredCloseEndsTheProgramAfterTellingRegisteredClients)
{
    ASSERT_FALSE(test::PrivateBus::Address().empty());
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    m_profile.WriteProfileString("Ports", "COM7", pty);
    ConfigureRadio();
    m_ini.WriteInt("Setup", "Porta", 7);
    Start();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
    ASSERT_TRUE(test::PumpUntil([] { return CallRemote("Command", {"0", "0"}).out == "(14250000,)"; }));
    EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(0,)");
    EXPECT_TRUE(Until([&] { return PanelShows("id1000=7.050.000\n"); })) << Panel();
    // The dump that shows the new frequency shows the band button that followed it.
    EXPECT_TRUE(PanelShows("id1052=40 mt 7MHz\n")) << Panel();

    test::StateListener listener;
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), "c");
    listener.Listen(client);
    QDBusMessage m = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                    "com.quenbel.Talvoro.Remote", "Command");
    m << 66 << 0;
    QDBusPendingCall registration = client.asyncCall(m);
    ASSERT_TRUE(test::PumpUntil([&] { return registration.isFinished(); }));

    // The reply comes first, then the program closes in order.
    EXPECT_EQ(CallRemote("Command", {"12", "0"}).out, "(0,)");
    EXPECT_TRUE(Until([&] { return !Running(); }));
    EXPECT_TRUE(WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 0) << m_exitStatus;
    EXPECT_TRUE(test::PumpUntil([&] {
        for (const auto& r : listener.received)
            if (r == std::make_pair(12, 0))
                return true;
        return false;
    }));
    EXPECT_EQ(m_ini.GetInt("CurrentSet", "Child", -1), 10);   // the settings were saved
    QDBusConnection::disconnectFromBus("c");
}

} // namespace
} // namespace talvoro
