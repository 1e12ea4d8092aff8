/*
 * Runs the COM settings dialog modally against a temporary folder that stands in for the device,
 * system and driver directories, and checks what it lists, enables and stores. The fixture builds
 * that folder, and each test passes Run a function that works the widgets while the dialog is up.
 * Settings go in and come out through the ComSetFields of a fake owner, which also records the
 * drivers it is asked to load. Widget values are copied to locals inside the function, because the
 * dialog is gone once Run returns.
 */
#include "link/ui/ComSet.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/UiTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using test::OnModal;
using test::TempFolder;
using test::WriteFile;

class FakeSetup : public ComSetOwner {
public:
    // Returned by reference, so the dialog can write straight into the owner's settings. This is
    // why the Cancel test checks that they are untouched.
    ComSetFields& ComFields() override { return fields; }
    bool LoadDriver(const std::string& text) override
    {
        loaded.push_back(text);
        // Succeeds for any text the model classifies as a driver line, without opening a library.
        return CComSetModel::Classify(text) == CComSetModel::LineKind::Driver;
    }
    void RunDriverSetup() override { ++setups; }
    ComSetFields fields;
    std::vector<std::string> loaded;
    int setups = 0;
};

class ComSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.file("dev"));
        WriteFile(folder.file("dev/ttyUSB0"), "");
        std::filesystem::create_directories(folder.file("drivers"));
        // Cannot be loaded as a library, yet it is still listed, with the bare version text ". .0"
        // that the tests below expect.
        WriteFile(folder.file("drivers/Fake.so"), "not an ELF file");
        roots.dev = folder.file("dev");
        roots.sys = folder.file("sys");
        // Answers no for every path, so the list does not depend on the serial hardware of the
        // machine running the tests.
        roots.isUart = [](const std::string&) { return false; };
        ini.SetPathName(folder.file("Talvoro.ini"));
        profile.SetPath(folder.file("profile.ini"));
    }

    // Runs the dialog; act sees it once it is up and closes it.
    int Run(const std::function<void(CComSet*)>& act)
    {
        CComSet dlg;
        dlg.SetServices(&ini, &profile, &language, &prompter, folder.path());
        dlg.SetPortRoots(roots);
        dlg.m_pSetup = &setup;
        // Has to be set up before DoModal, which blocks until the dialog closes. A function that
        // never clicks OK or Cancel would leave the test hanging.
        OnModal<CComSet>([&](CComSet* d) { act(d); });
        return dlg.DoModal();
    }
    static void Choose(CComSet* d, int index)
    {
        QComboBox* port = d->Combo(CComSet::IDC_PORT);
        port->setCurrentIndex(index);
        // Qt emits activated for a user's choice only, not for setCurrentIndex, so it is sent by
        // hand to make the dialog react.
        emit port->activated(index);
    }
    // Widgets are found by the object name "id" plus their number; 1 is OK and 2 is Cancel.
    static void Click(CComSet* d, int id) { d->findChild<QPushButton*>(QString("id%1").arg(id))->click(); }
    static bool Enabled(CComSet* d, int id) { return d->findChild<QWidget*>(QString("id%1").arg(id))->isEnabled(); }

    TempFolder folder;
    PortEnumerationRoots roots;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeSetup setup;
};

TEST_F(ComSetTest, ListsPortsThenDriversAndSelectsTheConfiguredPort)
{
    // No device stands behind COM7 here; a configured port must be selected all the same.
    setup.fields.m_strPort = "COM7";
    QStringList lines;
    QString shown, title, baud;
    bool valueHidden = false;
    Run([&](CComSet* d) {
        QComboBox* port = d->Combo(CComSet::IDC_PORT);
        for (int i = 0; i < port->count(); ++i)
            lines << port->itemText(i);
        shown = port->currentText();
        title = d->windowTitle();
        baud = d->Combo(CComSet::IDC_BAUD)->currentText();
        valueHidden = d->Combo(CComSet::IDC_VALUE)->isHidden();
        Click(d, 2);
    });
    // COM1 to COM50 take indexes 0 to 49, and the one driver follows at index 50, which other
    // tests choose by that number.
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[0], QString::fromStdString("COM1 - " + folder.file("dev/ttyUSB0") + " "));
    EXPECT_EQ(lines[49], "COM50");
    EXPECT_EQ(lines[50], "Fake.so - Ver. .0");
    EXPECT_EQ(shown, "COM7");
    EXPECT_EQ(title, "Talvoro - setting COM");
    EXPECT_EQ(baud, "19200");
    EXPECT_TRUE(valueHidden);
    EXPECT_EQ(setup.fields.m_strPort, "COM7");
}

// Each COM line shows its device: a by-id one by its lasting name, and a
// mapped device that is away, marked, so that the stored choice stays.
TEST_F(ComSetTest, EachPortShowsItsDeviceAndAnAbsentChoiceStays)
{
    std::filesystem::create_directories(folder.file("dev/serial/by-id"));
    WriteFile(folder.file("dev/ttyUSB1"), "");
    // The target is relative to the by-id folder: two levels up is dev, so the link leads to
    // dev/ttyUSB1.
    std::filesystem::create_symlink("../../ttyUSB1", folder.file("dev/serial/by-id/usb-FTDI_A-if00-port0"));
    // Maps COM4 to a name that is never created, like an adapter that has been unplugged.
    ASSERT_TRUE(profile.WriteProfileString("Ports", "COM4", folder.file("dev/serial/by-id/usb-Radio_B-if00")));
    setup.fields.m_strPort = "COM4";
    QStringList lines;
    QString shown;
    Run([&](CComSet* d) {
        QComboBox* port = d->Combo(CComSet::IDC_PORT);
        for (int i = 0; i < 4; ++i)
            lines << port->itemText(i);
        shown = port->currentText();
        Click(d, 1);
    });
    // The by-id device comes first and takes COM1, the plain ttyUSB0 takes COM2, COM3 has none,
    // and COM4 keeps its mapping with the mark.
    EXPECT_EQ(lines, (QStringList{"COM1 - usb-FTDI_A-if00-port0 ",
                                  QString::fromStdString("COM2 - " + folder.file("dev/ttyUSB0") + " "), "COM3",
                                  "COM4 - usb-Radio_B-if00 (not present) "}));
    EXPECT_EQ(shown, lines[3]);
    // OK stores the bare port name, without the device text shown after it.
    EXPECT_EQ(setup.fields.m_strPort, "COM4");
}

TEST_F(ComSetTest, EnableStatesFollowTheLineAndThePttLine)
{
    setup.fields.m_strPort = "COM5";
    setup.fields.m_strPttPort = "COM5";
    // PTT uses DTR on the very port being set, so the DTR choice is locked while RTS stays free.
    setup.fields.m_nPttPin = 1;
    // Each flag starts as the opposite of what is expected, so the checks fail if the function
    // never runs.
    bool rts = false, dtr = true, baud = false, driverSetup = true;
    bool driverBaud = true, driverButton = false;
    Run([&](CComSet* d) {
        rts = Enabled(d, CComSet::IDC_RTS);
        dtr = Enabled(d, CComSet::IDC_DTR);
        baud = Enabled(d, CComSet::IDC_BAUD);
        driverSetup = Enabled(d, CComSet::IDC_DRIVER_SETUP);
        Choose(d, 50);
        // Joined by "or", so a single control left enabled for a driver line is enough to fail.
        driverBaud = Enabled(d, CComSet::IDC_BAUD) || Enabled(d, CComSet::IDC_DATABITS) || Enabled(d, CComSet::IDC_RTS);
        driverButton = Enabled(d, CComSet::IDC_DRIVER_SETUP);
        Click(d, 2);
    });
    EXPECT_TRUE(rts);
    EXPECT_FALSE(dtr);
    EXPECT_TRUE(baud);
    EXPECT_FALSE(driverSetup);
    EXPECT_FALSE(driverBaud);
    EXPECT_TRUE(driverButton);
}

TEST_F(ComSetTest, OkCopiesTheChoiceCancelChangesNothing)
{
    EXPECT_EQ(Run([&](CComSet* d) {
                  // Index 11 is COM12, as the list starts at COM1. The baud index 4 stands for
                  // 9600 and the parity index 2 for E.
                  Choose(d, 11);
                  d->Combo(CComSet::IDC_BAUD)->setCurrentIndex(4);
                  d->Combo(CComSet::IDC_PARITY)->setCurrentIndex(2);
                  d->Edit(CComSet::IDC_DATABITS)->setText("7");
                  d->Combo(CComSet::IDC_MODE)->setCurrentIndex(1);
                  Click(d, 2);
              }),
              IDCANCEL);
    // Still the values the fields started with, although every control was changed before Cancel.
    EXPECT_EQ(setup.fields.m_strPort, "COM1");
    EXPECT_EQ(setup.fields.m_strBaud, "19200");

    EXPECT_EQ(Run([&](CComSet* d) {
                  Choose(d, 11);
                  d->Combo(CComSet::IDC_BAUD)->setCurrentIndex(4);
                  d->Combo(CComSet::IDC_PARITY)->setCurrentIndex(2);
                  d->Edit(CComSet::IDC_DATABITS)->setText("7");
                  d->Combo(CComSet::IDC_MODE)->setCurrentIndex(1);
                  d->Combo(CComSet::IDC_RTS)->setCurrentIndex(0);
                  Click(d, 1);
              }),
              IDOK);
    EXPECT_EQ(setup.fields.m_strPort, "COM12");
    EXPECT_EQ(setup.fields.m_strBaud, "9600");
    EXPECT_EQ(setup.fields.m_strParity, "E");
    EXPECT_EQ(setup.fields.m_nDataBits, 7);
    EXPECT_EQ(setup.fields.m_nPortMode, 1);
    EXPECT_EQ(setup.fields.m_nRts, 0);
    EXPECT_TRUE(setup.loaded.empty());
}

TEST_F(ComSetTest, ADriverLineIsLoadedOnOk)
{
    Run([&](CComSet* d) {
        Choose(d, 50);
        Click(d, 1);
    });
    EXPECT_TRUE(setup.fields.m_bDriver);
    // A driver has no COM number, so the port is stored as COM0 and m_bDriver tells the two kinds
    // apart.
    EXPECT_EQ(setup.fields.m_strPort, "COM0");
    EXPECT_EQ(setup.fields.m_strDriver, "Fake.so - Ver. .0");
    EXPECT_EQ(setup.loaded, (std::vector<std::string>{"Fake.so - Ver. .0"}));
}

TEST_F(ComSetTest, DriverSetupRunsTheLibrarysOwnSetUp)
{
    setup.fields.m_bDriver = true;
    // Must equal the text of the list line, since the dialog finds the driver to select by it.
    setup.fields.m_strDriver = "Fake.so - Ver. .0";
    QString shown;
    Run([&](CComSet* d) {
        shown = d->Combo(CComSet::IDC_PORT)->currentText();
        Click(d, CComSet::IDC_DRIVER_SETUP);
        Click(d, 2);
    });
    EXPECT_EQ(shown, "Fake.so - Ver. .0");
    // The setup runs at the click, so the Cancel that follows does not undo it.
    EXPECT_EQ(setup.setups, 1);
}

TEST_F(ComSetTest, ANonIntegerKeepsTheDialogOpen)
{
    bool stillOpen = false;
    Run([&](CComSet* d) {
        d->Edit(CComSet::IDC_STOPBITS)->setText("x");
        // OK is refused because of the "x" and the dialog stays up, so a Cancel is needed
        // afterwards for Run to return.
        Click(d, 1);
        stillOpen = d->isVisible();
        Click(d, 2);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Enter an integer.");
    EXPECT_EQ(setup.fields.m_nStopBits, 1);
}

TEST_F(ComSetTest, AStoredBaudOutsideTheListIsKept)
{
    setup.fields.m_strBaud = "115200";
    // OK with nothing touched must write back the rate that was read, even though the list does
    // not offer it.
    Run([&](CComSet* d) { Click(d, 1); });
    EXPECT_EQ(setup.fields.m_strBaud, "115200");
}

} // namespace
} // namespace talvoro
