/*
 * Runs a CIntegrationLink on a private session bus and talks to it as other programs would,
 * through gdbus and a second bus connection. Calls go from the client over the bus to the link
 * and, for executes, on to the fake panel, whose recorded calls are compared. Frequency updates
 * and pokes come back as Advise signals to the listener. The order matters: the bus is started
 * first, the radio is handed over, then DDE is started, and the listener is connected before the
 * first update.
 */
#include "integration/ui/IntegrationLink.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "core/ui/UiTestSupport.h"
#include "panel/FakePanelCommands.h"

#include <QDBusConnection>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro {

// Collects Advise signals as joined strings, so a test can look for one whole update with
// contains(). The slot's three QString parameters must agree with the SLOT() text used to connect
// it, since that match is made by name at run time.
class AdviseListener : public QObject {
    Q_OBJECT
public:
    QStringList received;   // "topic|item|value"
public Q_SLOTS:
    void OnAdvise(const QString& topic, const QString& item, const QString& value)
    {
        received << topic + "|" + item + "|" + value;
    }
};

namespace {

// Stands in for the radio. Transmit switching is written into the same list as the panel's calls,
// so one comparison also proves the order between them.
class BusRadio : public DdeRadio {
public:
    PanelCommands& Panel() override { return panel; }
    void SetPtt(bool on) override { panel.calls.push_back(on ? "SetPtt on" : "SetPtt off"); }
    void PressButton(PanelButton) override {}
    test::FakePanelCommands panel;
};

// The lines of one interface's methods, signals, properties and arguments.
QStringList InterfaceLines(const QString& xml, const QString& interface)
{
    // Lines are trimmed and everything else is skipped, so indentation and other interfaces in the
    // same XML do not matter, but the order of the kept lines does. The quote after the name stops
    // a longer name with the same beginning from matching.
    QStringList lines;
    bool inside = false;
    for (QString line : xml.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("<interface name=\"" + interface + "\""))
            inside = true;
        else if (line.startsWith("</interface>"))
            inside = false;
        else if (inside && (line.startsWith("<method") || line.startsWith("<signal") || line.startsWith("<property")
                            || line.startsWith("<arg")))
            lines << line;
    }
    return lines;
}

QString ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, which the caller notices as an empty
    // list of expected lines.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

test::ClientResult Dde(const QString& method, const QStringList& args)
{
    // The arguments follow the method name in order. Replies are compared in the text form gdbus
    // prints, a tuple such as ('IC-706',).
    QStringList a{"call", "--session", "--dest", "com.quenbel.Talvoro", "--object-path", "/com/quenbel/Talvoro/Dde",
                  "--method", "com.quenbel.Talvoro.Dde." + method};
    return test::RunBusClient("gdbus", a + args);
}

// The one DDE service of this process, driven by real clients.
TEST(DdeBus, OtherProgramsRequestPokeExecuteAndFollowTheItems)
{
    ASSERT_FALSE(test::PrivateBus::Address().empty());
    CIntegrationLink link([](int, int) {});
    ASSERT_TRUE(link.StartBus(QDBusConnection::sessionBus(), {}));
    auto owned = std::make_unique<BusRadio>();
    // The link takes ownership below, but moving the pointer does not move the object, so this
    // reference can still read the recorded calls.
    BusRadio& radio = *owned;
    radio.panel.state.m_bInitialising = 0;
    link.SetDdeRadio(std::move(owned));
    ASSERT_TRUE(link.StartDde());

    AdviseListener listener;
    // A separate named connection makes the signals travel over the bus, as they would to another
    // program.
    QDBusConnection client =
        QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), "listener");
    // The empty service name accepts the signal from any sender, leaving path, interface and
    // signal name to select it.
    ASSERT_TRUE(client.connect(QString(), "/com/quenbel/Talvoro/Dde", "com.quenbel.Talvoro.Dde", "Advise", &listener,
                               SLOT(OnAdvise(QString, QString, QString))));

    // The published interfaces are the ones the objects serve.
    for (const auto& [path, interface] : {std::pair{"/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote"},
                                          std::pair{"/com/quenbel/Talvoro/Dde", "com.quenbel.Talvoro.Dde"}}) {
        const auto live = test::RunBusClient("gdbus", {"introspect", "--session", "--dest", "com.quenbel.Talvoro",
                                                       "--object-path", path, "--xml"});
        const QString published =
            ReadFile(QString(TALVORO_SOURCE_DIR) + "/integration/dbus/" + interface + ".xml");
        const QStringList expected = InterfaceLines(published, interface);
        // Without this check a missing XML file could compare empty with empty and pass.
        EXPECT_FALSE(expected.isEmpty()) << interface;
        EXPECT_EQ(InterfaceLines(live.out, interface).join('\n').toStdString(), expected.join('\n').toStdString());
    }

    EXPECT_EQ(Dde("Topics", {}).out, "(['System', 'DDEServer', 'VOD_UravezaveUI'],)");
    EXPECT_EQ(Dde("Request", {"System", "Topics"}).out, "('System\\tDDEServer\\tVOD_UravezaveUI',)");
    // Topic and item are found without regard to case: DDEServer and RadioModel are asked for in
    // lower case.
    EXPECT_EQ(Dde("Request", {"ddeserver", "radiomodel"}).out, "('IC-706',)");
    const auto refused = Dde("Request", {"Nowhere", "Topics"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("com.quenbel.Talvoro.Dde.Error.NotProcessed")) << refused.err.toStdString();
    EXPECT_TRUE(Dde("Request", {"DDEServer", "Nothing"}).err.contains("NotProcessed"));
    EXPECT_TRUE(Dde("Execute", {"System", "000transmit"}).err.contains("NotProcessed"));
    EXPECT_TRUE(Dde("StartAdvise", {"DDEServer", "Nothing"}).err.contains("NotProcessed"));
    EXPECT_EQ(Dde("StartAdvise", {"DDEServer", "RcvFreq"}).exitCode, 0);
    EXPECT_EQ(Dde("StopAdvise", {"DDEServer", "RcvFreq"}).exitCode, 0);
    const auto name = test::RunBusClient("gdbus", {"call", "--session", "--dest", "com.quenbel.Talvoro",
                                                   "--object-path", "/com/quenbel/Talvoro/Dde", "--method",
                                                   "org.freedesktop.DBus.Properties.Get", "com.quenbel.Talvoro.Dde",
                                                   "ServiceName"});
    EXPECT_EQ(name.out, "(<'VO-D Uravezave'>,)");

    // Executes run the panel; a string that matches nothing is still acknowledged.
    EXPECT_EQ(Dde("Execute", {"DDEServer", "000transmit"}).exitCode, 0);
    EXPECT_EQ(Dde("Execute", {"VOD_UravezaveUI", "000setvfo b"}).exitCode, 0);
    EXPECT_EQ(Dde("Execute", {"DDEServer", "hello"}).exitCode, 0);
    EXPECT_EQ(Dde("Execute", {"DDEServer", "000xcvrfreqmode<f:8>14.250,5<m:3>USB"}).exitCode, 0);
    // "hello" leaves no trace. The frequency 14.250,5 is read as 14250.5 kHz and applied as
    // 14250500 Hz, before the mode from the same string is set.
    EXPECT_EQ(radio.panel.calls,
              (std::vector<std::string>{"SetPtt on", "SelectVfoB", "ApplyFrequency 14250500", "SetMode 1"}));

    // The program's updates and other programs' pokes reach the advise loops.
    link.UpdateFrequency(7050000);
    // Signals arrive through the event loop, so the test has to pump it. The listener never called
    // StartAdvise, yet it receives the value: 7050000 Hz is sent as 7050,000.
    EXPECT_TRUE(test::PumpUntil([&] { return listener.received.contains("DDEServer|RcvFreq|7050,000"); }));
    EXPECT_TRUE(listener.received.contains("VOD_UravezaveUI|FreqDisplay|7050,000"));
    EXPECT_EQ(Dde("Poke", {"DDEServer", "RadioName", "Other"}).exitCode, 0);
    EXPECT_EQ(Dde("Request", {"DDEServer", "RadioName"}).out, "('Other',)");
    EXPECT_TRUE(test::PumpUntil([&] { return listener.received.contains("DDEServer|RadioName|Other"); }));
    EXPECT_TRUE(Dde("Poke", {"DDEServer", "Nothing", "x"}).err.contains("NotProcessed"));
    // The quotes make gdbus take the long value as one string; a value of 70000 characters is
    // refused like an unknown item.
    EXPECT_TRUE(Dde("Poke", {"DDEServer", "RadioName", "'" + QString(70000, 'x') + "'"}).err.contains("NotProcessed"));
    EXPECT_NE(Dde("Poke", {"DDEServer"}).exitCode, 0);

    // Shut down: the object is gone.
    link.ShutdownDde();
    EXPECT_NE(Dde("Topics", {}).exitCode, 0);
    QDBusConnection::disconnectFromBus("listener");
}

} // namespace
} // namespace talvoro

#include "DdeBus_test.moc"
