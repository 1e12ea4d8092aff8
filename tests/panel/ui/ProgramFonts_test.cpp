// The fonts of the program's windows from its start-up on, with distinct
// stored fonts: the main window and its boxes in "FontMain", a separate
// window and its boxes in "FontOther", the configuration dialog, its boxes and
// the dialogs it opens in the platform's own font.
#include "MainWindowRun.h"

#include "audio/ui/AudioSet.h"
#include "controls/ui/ButtonST.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "link/ui/PTTSet.h"
#include "panel/UtilityModel.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroSetup.h"
#include "panel/ui/Utility.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace talvoro {
namespace {

struct Face {
    std::string family;
    int points;
    bool operator==(const Face&) const = default;
};

Face FaceOf(const QFont& font)
{
    return {font.family().toStdString(), font.pointSize()};
}

std::ostream& operator<<(std::ostream& out, const Face& face)
{
    return out << face.family << " " << face.points;
}

const Face kMain{"DejaVu Serif", 14};
const Face kOther{"DejaVu Sans Mono", 8};

// The program started as the executable starts it, with its own message boxes.
class ProgramFontsTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_appFont = QApplication::font();
        UseDriver();
        std::filesystem::copy_file(TALVORO_ENGLISH_LNG, m_folder.file("English.lng"));
        m_app.m_ini.WriteString("Setup", "Language", "English.lng");
        m_app.m_profile.WriteProfileString("CurrentSet", "FontMain", kMain.family);
        m_app.m_profile.WriteProfileInt("CurrentSet", "FontSizeMain", kMain.points);
        m_app.m_profile.WriteProfileString("CurrentSet", "FontOther", kOther.family);
        m_app.m_profile.WriteProfileInt("CurrentSet", "FontSizeOther", kOther.points);
        // A custom key whose hand-edited command the key refuses with a box.
        m_app.m_ini.WriteString("CustomKey", "Key1Descr", "Bad");
        m_app.m_ini.WriteString("CustomKey", "Key1Cmd", "ZZ");
        m_app.SetExecutablePath(m_folder.file("Talvoro"));
        m_app.SetMainWindowFactory([](CTalvoroApp& app) { return std::make_unique<CTalvoroDlg>(app); });
        m_app.SetPrompter(nullptr);
    }
    void TearDown() override
    {
        QApplication::setFont(m_appFont);
        MainWindowTest::TearDown();
    }

    // The start-up, then act once the main window shows the radio; the window
    // is closed after it (with the scripted boxes, so that nothing waits).
    void RunProgram(const std::function<void(CTalvoroDlg&)>& act)
    {
        bool ran = false;
        test::When(
            [] {
                auto* dlg = qobject_cast<CTalvoroDlg*>(QApplication::activeModalWidget());
                return dlg && dlg->isVisible() && dlg->m_state.GetFrequency() != 0;
            },
            [&] {
                auto* dlg = qobject_cast<CTalvoroDlg*>(QApplication::activeModalWidget());
                act(*dlg);
                ran = true;
                m_app.SetPrompter(&m_prompter);
                dlg->close();
            });
        m_app.InitInstance();
        EXPECT_TRUE(ran);
    }

    // The face of the box that raise brings up while window is active.
    static Face BoxFace(QWidget* window, const std::function<void()>& raise)
    {
        window->raise();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        Face face;
        test::OnModal<QMessageBox>([&](QMessageBox* box) {
            face = FaceOf(box->font());
            box->escapeButton()->click();
        });
        raise();
        return face;
    }

private:
    QFont m_appFont;
};

TEST_F(ProgramFontsTest, BoxesTakeTheirWindowsFontAndTheConfigurationDialogThePlatformsFont)
{
    const Face system = FaceOf(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    ASSERT_NE(system, kMain) << "the main font must differ from the platform's for this test";
    Face main, mainBox, other, otherBox, setup, setupBox, ptt, audio;
    RunProgram([&](CTalvoroDlg& dlg) {
        main = FaceOf(dlg.font());
        // Print with no list ticked, on the utility page of the main window.
        mainBox = BoxFace(&dlg, [] { pUtility->Button(IDC_UTILITY_PRINT)->click(); });
        ASSERT_TRUE(pCustomKey->isVisible());
        other = FaceOf(pCustomKey->font());
        otherBox = BoxFace(pCustomKey, [] { pCustomKey->KeyButton(1)->click(); });

        test::OnModal<CTalvoroSetup>([&](CTalvoroSetup* d) {
            setup = FaceOf(d->font());
            test::OnModal<CPTTSet>([&](CPTTSet* p) {
                ptt = FaceOf(p->font());
                p->reject();
            });
            static_cast<QPushButton*>(d->Control(CTalvoroSetup::IDC_PTT))->click();
            test::OnModal<CAudioSet>([&](CAudioSet* a) {
                audio = FaceOf(a->font());
                a->reject();
            });
            static_cast<QPushButton*>(d->Control(CTalvoroSetup::IDC_AUDIO))->click();
            static_cast<QLineEdit*>(d->Control(CTalvoroSetup::IDC_REFRESH))->setText(QStringLiteral("x"));
            setupBox = BoxFace(d, [d] { static_cast<QPushButton*>(d->Control(IDOK))->click(); });
            d->reject();
        });
        QApplication::setActiveWindow(&dlg);
        pUtility->Button(IDC_UTILITY_CONFIGURATION)->click();
    });
    EXPECT_EQ(main, kMain);
    EXPECT_EQ(mainBox, kMain);
    EXPECT_EQ(other, kOther);
    EXPECT_EQ(otherBox, kOther);
    EXPECT_EQ(setup, system);
    EXPECT_EQ(setupBox, system);
    EXPECT_EQ(ptt, system);
    EXPECT_EQ(audio, system);
}

} // namespace
} // namespace talvoro
