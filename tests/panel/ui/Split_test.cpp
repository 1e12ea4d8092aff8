#include "panel/ui/Split.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "panel/RecordingPanelCommands.h"
#include "panel/SplitPresets.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace talvoro {
namespace {

// The main window as the page sees it: a widget with the panel's commands.
class FakeMainWindow : public QWidget, public test::RecordingPanelCommands {};

// Sorted without regard to case, with "ab" before "AB C" because it is its prefix. The tests refer
// to these presets by index, 0 to 3.
const std::string kFile = "20m ~ +1.500 ~ USB ~ ON\r\n"
                          "40m ~ -600 ~ LSB ~ OFF\r\n"
                          "ab ~ +5.000 ~ CW ~ ON\r\n"
                          "AB C ~ -7.000 ~ RTTY ~ OFF\r\n";

// The page is wired by hand to the fixture's own objects and stays hidden until Open, so a test
// can also look at it before it has loaded anything.
class SplitPageTest : public ::testing::Test {
protected:
    SplitPageTest() : ini(folder.file("Talvoro.ini").c_str())
    {
        // The model is set before BuildModelModes, and both before the page is shown, since the
        // page's mode box offers the modes of the state.
        main.state.m_nModel = 2;
        main.state.BuildModelModes();
        page.m_pMainDlg = &main;
        page.m_strFile = folder.file("Split.Dat");
        page.m_pIni = &ini;
        page.m_pTable = &language;
        page.m_pPrompter = &prompter;
    }

    // The file and the stored index are written before show(), which is when the page reads them.
    // The window must be active, or the focus checks and typed keys would not work. A failed
    // ASSERT leaves only this helper, not the test.
    void Open(const std::string& bytes, int stored = 0)
    {
        test::WriteFile(folder.file("Split.Dat"), bytes);
        ini.WriteInt("Split", "Corrente", stored);
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(test::PumpUntil([this] { return page.isActiveWindow(); }));
    }

    // A missing control or one of another class is reported with its id, and null is returned.
    template <class W = QWidget>
    W* Get(int id) const
    {
        auto* w = qobject_cast<W*>(page.Control(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QComboBox* List() const { return Get<QComboBox>(IDC_SPLIT_LIST); }
    QComboBox* Records() const { return Get<QComboBox>(IDC_SPLIT_RECORDS); }
    QLineEdit* Description() const { return Get<QLineEdit>(IDC_SPLIT_DESCRIPTION); }
    CNumEdit* SplitField() const { return Get<CNumEdit>(IDC_SPLIT_OFFSET); }
    QComboBox* Mode() const { return Get<QComboBox>(IDC_SPLIT_MODE); }
    CButtonST* Filter() const { return Get<CButtonST>(IDC_SPLIT_FILTER); }
    void Click(int id) const { QTest::mouseClick(Get<QPushButton>(id), Qt::LeftButton); }

    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the page load the preset.
    void Pick(int index) const
    {
        List()->setCurrentIndex(index);
        emit List()->activated(index);
    }

    // Both lists name the same presets at every index and select the same one.
    void ExpectPaired(const std::vector<std::string>& descriptions) const
    {
        // These two stop the helper on a wrong count, because the loop indexes both the
        // descriptions and the records.
        ASSERT_EQ(List()->count(), static_cast<int>(descriptions.size()));
        ASSERT_EQ(Records()->count(), List()->count());
        for (int i = 0; i < List()->count(); ++i) {
            EXPECT_EQ(List()->itemText(i).toStdString(), descriptions[static_cast<std::size_t>(i)]);
            // A record is the whole line of the file, so it must begin with the description and
            // the separator.
            EXPECT_TRUE(Records()->itemText(i).startsWith(List()->itemText(i) + " ~ ")) << i;
        }
        EXPECT_EQ(Records()->currentIndex(), List()->currentIndex());
    }

    // Declaration order matters: folder comes first because ini is built from its path, and page
    // last so that it is destroyed before the objects it points to.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeMainWindow main;
    CSplit page;
};

TEST_F(SplitPageTest, OpensOnTheStoredPresetWithBothListsPaired)
{
    Open(kFile, 2);
    ExpectPaired({"20m", "40m", "ab", "AB C"});
    // The record list is a hidden companion of the visible one, and holds the full lines.
    EXPECT_FALSE(Records()->isVisible());
    EXPECT_EQ(List()->currentIndex(), 2);
    EXPECT_EQ(Description()->text(), "ab");
    EXPECT_EQ(SplitField()->text(), "+5.000");
    EXPECT_EQ(Mode()->currentText(), "CW");
    EXPECT_EQ(Mode()->count(), 7);
    EXPECT_TRUE(Filter()->isChecked());
    EXPECT_FALSE(Filter()->ActiveImage().isNull());
    EXPECT_FALSE(Filter()->RestImage().isNull());
}

TEST_F(SplitPageTest, PickingAPresetShowsItAndTheRecordListFollows)
{
    Open(kFile);
    Pick(3);
    EXPECT_EQ(Records()->currentIndex(), 3);
    EXPECT_EQ(Description()->text(), "AB C");
    EXPECT_EQ(SplitField()->text(), "-7.000");
    EXPECT_EQ(Mode()->currentText(), "RTTY");
    EXPECT_FALSE(Filter()->isChecked());
    // Clicking the filter sends nothing to the main window; only Active does.
    QTest::mouseClick(Filter(), Qt::LeftButton);   // toggles itself only
    EXPECT_TRUE(Filter()->isChecked());
    EXPECT_TRUE(main.calls.empty());
}

TEST_F(SplitPageTest, TypingADescriptionSelectsByPrefixWithoutReloadingTheFields)
{
    Open(kFile);
    Description()->clear();
    // Both "ab" and "AB C" start with "a" when case is ignored, and the first of them, index 2,
    // wins.
    QTest::keyClicks(Description(), "a");
    EXPECT_EQ(List()->currentIndex(), 2);
    // The text is now "ab ", which "ab" no longer matches, so the selection moves on to "AB C".
    QTest::keyClicks(Description(), "b ");
    EXPECT_EQ(List()->currentIndex(), 3);
    EXPECT_EQ(Records()->currentIndex(), 3);
    EXPECT_EQ(Description()->text(), "ab ");
    EXPECT_EQ(SplitField()->text(), "+1.500");   // still the preset shown at opening
    EXPECT_EQ(Mode()->currentText(), "USB");
    // Nothing starts with "ab zz", and without a match the selection stays where it was.
    QTest::keyClicks(Description(), "zz");
    EXPECT_EQ(List()->currentIndex(), 3);
}

TEST_F(SplitPageTest, NewClearsDescriptionAndSplitAndFocusesTheDescription)
{
    Open(kFile);
    Click(IDC_SPLIT_NEW);
    EXPECT_EQ(Description()->text(), "");
    EXPECT_EQ(SplitField()->GetValue(), 0.0);
    // New leaves the mode and the selected preset alone.
    EXPECT_EQ(Mode()->currentText(), "USB");
    EXPECT_EQ(List()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Description());
}

TEST_F(SplitPageTest, SaveAddsThePresetInItsPlaceAndTheFileGetsItAtSaveTime)
{
    Open(kFile);
    Click(IDC_SPLIT_NEW);
    // The tilde separates the fields of a record, so it is saved as a space, while the edit field
    // keeps what was typed.
    QTest::keyClicks(Description(), "30m~dx");
    SplitField()->SetValue(-2500);
    Mode()->setCurrentIndex(3);
    Filter()->setChecked(true);
    Click(IDC_SPLIT_SAVE);
    // The new preset is sorted in between 20m and 40m, and becomes the selected one at index 1.
    ExpectPaired({"20m", "30m dx", "40m", "ab", "AB C"});
    EXPECT_EQ(List()->currentIndex(), 1);
    EXPECT_EQ(Records()->currentText(), "30m dx ~ -2.500 ~ CW ~ ON");
    EXPECT_EQ(Description()->text(), "30m~dx");
    EXPECT_TRUE(prompter.shown.empty());

    page.SavePresets();
    std::string bytes;
    std::ifstream in(folder.file("Split.Dat"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, "20m ~ +1.500 ~ USB ~ ON\r\n"
                     "30m dx ~ -2.500 ~ CW ~ ON\r\n"
                     "40m ~ -600 ~ LSB ~ OFF\r\n"
                     "ab ~ +5.000 ~ CW ~ ON\r\n"
                     "AB C ~ -7.000 ~ RTTY ~ OFF\r\n");
    // The index stored is that of the selection at save time, 1; the default of -5 cannot be
    // mistaken for it.
    EXPECT_EQ(ini.GetInt("Split", "Corrente", -5), 1);
}

TEST_F(SplitPageTest, TypedTextIsTheFilesWindows1252AndWhatItCannotHoldIsRefused)
{
    // The byte E0 is the accented a in Windows-1252.
    Open(kFile + "Citt\xe0 ~ +1.000 ~ USB ~ OFF\r\n");
    Click(IDC_SPLIT_NEW);
    // The omega has no Windows-1252 code, so it is dropped from the field and only the accented a
    // stays.
    test::TypeText(Description(), QString::fromUtf8("Citt\u00e0\u03a9"));
    EXPECT_EQ(Description()->text(), QString::fromUtf8("Citt\u00e0"));
    // The message is delivered through the event loop, so pending events are run before it is
    // looked for.
    QApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 1u);
    // CE A9 is the omega in UTF-8, the encoding of the prompt's text.
    EXPECT_NE(prompter.shown[0].text.find("\"\xce\xa9\""), std::string::npos) << prompter.shown[0].text;
    SplitField()->SetValue(2000);
    // The typed name equals the one read from the file, so saving another offset asks whether to
    // replace it. If the encodings did not match, a second preset would appear.
    prompter.answers = {IDYES};
    Click(IDC_SPLIT_SAVE);
    ExpectPaired({"20m", "40m", "ab", "AB C", "Citt\xc3\xa0"});   // one preset, shown

    page.SavePresets();
    std::ifstream in(folder.file("Split.Dat"), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(bytes.find("Citt\xe0 ~ +2.000 ~ "), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Citt\xe0 ~ +1.000"), std::string::npos) << bytes;
}

TEST_F(SplitPageTest, SaveRefusalsPutTheFocusOnTheFieldAtFault)
{
    Open(kFile);
    // The description is checked before the split value, so this gives the first message although
    // the split is set.
    Description()->clear();
    Click(IDC_SPLIT_SAVE);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Add a description of the split");
    EXPECT_EQ(QApplication::focusWidget(), Description());

    // With a description present, the zero split is the next thing to be refused.
    QTest::keyClicks(Description(), "x");
    SplitField()->SetValue(0);
    Click(IDC_SPLIT_SAVE);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "Split value not set");
    EXPECT_EQ(QApplication::focusWidget(), SplitField());
    ExpectPaired({"20m", "40m", "ab", "AB C"});
}

TEST_F(SplitPageTest, ReplacingAskedAndAnsweredNoKeepsTheOldPreset)
{
    Open(kFile);
    Pick(2);
    SplitField()->SetValue(9000);
    // The answers are used in order: the first save is declined and must change nothing, the
    // second replaces the preset.
    prompter.answers = {IDNO, IDYES};
    Click(IDC_SPLIT_SAVE);
    EXPECT_EQ(Records()->itemText(2), "ab ~ +5.000 ~ CW ~ ON");
    Click(IDC_SPLIT_SAVE);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "A split with these values already exist, Replace ?");
    ExpectPaired({"20m", "40m", "ab", "AB C"});
    EXPECT_EQ(Records()->itemText(2), "ab ~ +9.000 ~ CW ~ ON");
    EXPECT_EQ(List()->currentIndex(), 2);
}

TEST_F(SplitPageTest, DeleteRemovesTheSelectedPresetFromBothLists)
{
    Open(kFile, 3);
    prompter.answers = {IDYES, IDYES};
    Click(IDC_SPLIT_DELETE);
    // The last preset was deleted, so the selection falls back from 3 to the new last index, 2.
    ExpectPaired({"20m", "40m", "ab"});
    EXPECT_EQ(List()->currentIndex(), 2);
    Pick(0);
    Click(IDC_SPLIT_DELETE);
    // After the first preset is deleted, index 0 stays selected and now names 40m.
    ExpectPaired({"40m", "ab"});
    EXPECT_EQ(List()->currentIndex(), 0);
    EXPECT_EQ(Description()->text(), "20m");   // the fields are not reloaded
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(SplitPageTest, ActiveSplitSendsThePresetToTheOtherVfo)
{
    Open(kFile);
    main.state.m_nVfo = 0;
    main.state.ShowFrequency(14200000);
    Pick(2);                     // ab: +5.000, CW, narrow
    Click(IDC_SPLIT_ACTIVE);
    // The other VFO is selected with 07 01, tuned and given its mode, then 07 00 returns to VFO A
    // and 0F 01 turns split on. The frequency is sent as decimal digit pairs, lowest first:
    // 14205000 becomes 00 50 20 14 00.
    EXPECT_EQ(main.frames,
              (std::vector<std::string>{"07 00", "07 01", "05 00 50 20 14 00", "06 03 02", "07 00", "0F 01"}));
    // The radio's state is read back last, after all the changes.
    EXPECT_EQ(main.calls.back(), "ReadRadioState");
    EXPECT_TRUE(main.state.GetState(PanelButton::Split));
    EXPECT_EQ(main.state.m_editOtherVfo.GetValue(), 14205000);
    EXPECT_EQ(main.state.m_strOtherVfoMode, "CW");
    // No override cursor may be left set once the command is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SplitPageTest, ActiveSplitRefusesAZeroSplitAndASumOutsideTheLimits)
{
    Open(kFile);
    // With VFO B current, the other one is VFO A, which the limits message names.
    main.state.m_nVfo = 1;
    main.state.ShowFrequency(100000);
    Pick(3);                     // -7.000
    SplitField()->SetValue(0);
    Click(IDC_SPLIT_ACTIVE);
    EXPECT_EQ(QApplication::focusWidget(), SplitField());
    // 100000 - 99000 = 1000 Hz, below the lower limit of 30000 Hz.
    SplitField()->SetValue(-99000);
    Click(IDC_SPLIT_ACTIVE);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Split value not set");
    EXPECT_EQ(prompter.shown[1].text, "Frequency of VFO-A out of limits : 30000Hz - 469999999Hz");
    // Both refusals happen before the first frame, so the radio is left untouched.
    EXPECT_TRUE(main.frames.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SplitPageTest, ALegacyEncodedPresetSavedUnchangedStaysOnePresetWithItsBytes)
{
    const std::string legacy = "Caf\xE9 ~ +1.000 ~ USB ~ OFF\r\n";
    Open(legacy);
    EXPECT_EQ(Description()->text(), QString::fromUtf8("Caf\u00E9"));
    Click(IDC_SPLIT_SAVE);
    // The save changes no value, so there is no question about replacing, unlike a save with
    // another offset.
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(List()->count(), 1);
    page.SavePresets();
    std::ifstream in(folder.file("Split.Dat"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), legacy);
}

TEST_F(SplitPageTest, WhatWasTypedSurvivesLeavingThePage)
{
    Open(kFile);
    Description()->setText(QStringLiteral("unsaved"));
    SplitField()->SetValue(4321);
    page.hide();
    // Showing the page a second time must not load the selected preset over the typed values.
    page.show();
    EXPECT_EQ(Description()->text(), "unsaved");
    EXPECT_EQ(SplitField()->text(), "+4.321");
}

TEST_F(SplitPageTest, BeforeItIsShownThePageNeitherWritesNorForgetsTheFile)
{
    // Unsorted, with plain LF ends and a line that is no preset, so that a rewrite of the file
    // would be noticed.
    test::WriteFile(folder.file("Split.Dat"), "b ~ +2 ~ USB ~ OFF\nnot a preset\na ~ +1 ~ USB ~ OFF\n");
    page.SavePresets();
    std::ifstream in(folder.file("Split.Dat"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "b ~ +2 ~ USB ~ OFF\nnot a preset\na ~ +1 ~ USB ~ OFF\n");
    // The lines can be had without showing the page: they are read from the file, sorted, and the
    // line that is no preset is left out. Presets() stays null.
    EXPECT_EQ(page.RecordLines(), (std::vector<std::string>{"a ~ +1 ~ USB ~ OFF", "b ~ +2 ~ USB ~ OFF"}));
    EXPECT_EQ(page.Presets(), nullptr);
}

} // namespace
} // namespace talvoro
