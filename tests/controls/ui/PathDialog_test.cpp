/*
 * Tests the folder picker by running its modal dialog and playing the user from inside the event
 * loop. Each test sets a scripted Prompter, queues its steps with Drive, then calls DoModal, which
 * blocks until a step closes the dialog. Drive therefore has to come before DoModal, and the last
 * step has to close the dialog. The checks afterwards read the result, the recorded questions and
 * the folders on disk.
 */
#include "common/TempFolder.h"
#include "controls/ui/PathDialog.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// Hands out the replies in order and records each text, so a test can check both what was asked
// and how often.
class Answers : public Prompter {
public:
    explicit Answers(std::vector<int> r) : replies(std::move(r)) {}
    int messageBox(const std::string& text, unsigned, unsigned) override
    {
        texts.push_back(text);
        // An unplanned question gets IDOK and still shows up in texts; calling front() on an empty
        // vector would be undefined.
        if (replies.empty())
            return IDOK;
        int r = replies.front();
        replies.erase(replies.begin());
        return r;
    }
    std::vector<int> replies;
    std::vector<std::string> texts;
};

// Runs `steps` on the open browser, one per event-loop turn.
void Drive(std::vector<std::function<void(CPathDialogSub&)>> steps)
{
    // The steps live in shared storage because Drive returns before the dialog opens, and the
    // timer callbacks run later, inside DoModal.
    auto remaining = std::make_shared<decltype(steps)>(std::move(steps));
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [remaining, tick] {
        auto* dlg = qobject_cast<CPathDialogSub*>(QApplication::activeModalWidget());
        // A turn can come before the dialog is the active modal widget; the same step is then
        // tried again after 10 ms.
        if (!dlg) {
            QTimer::singleShot(10, *tick);
            return;
        }
        auto step = remaining->front();
        remaining->erase(remaining->begin());
        step(*dlg);
        if (!remaining->empty())
            QTimer::singleShot(0, *tick);
    };
    QTimer::singleShot(0, *tick);
}

void Type(CPathDialogSub& dlg, const QString& text)
{
    dlg.findChild<QLineEdit*>("fileNameEdit")->setText(text);
}

TEST(PathDialog, RefusedPathKeepsTheBrowserOpenUntilAValidOne)
{
    test::TempFolder temp;
    // The order matters: IDOK dismisses the refusal of the bad name, then IDYES agrees to create
    // the folder.
    Answers answers({IDOK, IDYES});
    CPathDialog picker("Recording folder", "Choose", temp.root().string());
    picker.SetPrompter(&answers);
    const std::string wanted = temp.file("new/rec");
    bool stillOpen = false;
    Drive({[](CPathDialogSub& d) { Type(d, "/bad?name"); d.accept(); },
           [&](CPathDialogSub& d) { stillOpen = d.isVisible(); Type(d, QString::fromStdString(wanted)); d.accept(); }});
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[0], "Folder < /bad?name > not valid.");
    EXPECT_EQ(answers.texts[1], "Folder < " + wanted + " > does not exist, create ?");
    EXPECT_EQ(picker.GetPathName(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(PathDialog, NoToCreateKeepsItOpenAndCancelGivesMinusOne)
{
    test::TempFolder temp;
    Answers answers({IDNO});
    CPathDialog picker("", "", temp.root().string());
    picker.SetPrompter(&answers);
    bool stillOpen = false;
    Drive({[&](CPathDialogSub& d) { Type(d, QString::fromStdString(temp.file("x"))); d.accept(); },
           [&](CPathDialogSub& d) { stillOpen = d.isVisible(); d.reject(); }});
    EXPECT_EQ(picker.DoModal(), -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_FALSE(fs::exists(temp.file("x")));
}

TEST(PathDialog, ExistingFolderIsAcceptedWithoutQuestion)
{
    test::TempFolder temp;
    Answers answers({});
    CPathDialog picker("", "", temp.root().string());
    picker.SetPrompter(&answers);
    // An empty edit stands for the folder the picker was opened on, as the path check below shows.
    Drive({[&](CPathDialogSub& d) { Type(d, ""); d.accept(); }});
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_TRUE(answers.texts.empty());
    // Both sides are made canonical so that another spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(fs::canonical(picker.GetPathName()), fs::canonical(temp.root().string()));
}

TEST(PathDialog, OkButtonOffersToCreateATypedFolder)
{
    test::TempFolder temp;
    Answers answers({IDYES});
    CPathDialog picker("", "", temp.root().string());
    picker.SetPrompter(&answers);
    const std::string wanted = temp.file("new");
    bool enabled = false;
    Drive({[&](CPathDialogSub& d) {
        Type(d, QString::fromStdString(wanted));
        enabled = d.OkButton()->isEnabled();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // This is the sole step, so if the dialog stayed open nothing else would end DoModal and
        // the test would hang.
        if (d.isVisible())
            d.reject();   // the click did not reach the check
    }});
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Folder < " + wanted + " > does not exist, create ?");
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(PathDialog, ATypedTrailingBlankIsKeptAndRefused)
{
    test::TempFolder temp;
    Answers answers({IDOK});
    CPathDialog picker("", "", temp.root().string());
    picker.SetPrompter(&answers);
    // A picker that trimmed the blank would ask about creating "name" instead of refusing the
    // path.
    const std::string typed = temp.file("name ");
    Drive({[&](CPathDialogSub& d) { Type(d, QString::fromStdString(typed)); d.accept(); },
           [&](CPathDialogSub& d) { d.reject(); }});
    EXPECT_EQ(picker.DoModal(), -1);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Folder < " + typed + " > not valid.");
    EXPECT_FALSE(fs::exists(temp.file("name")));
}

} // namespace
} // namespace talvoro
