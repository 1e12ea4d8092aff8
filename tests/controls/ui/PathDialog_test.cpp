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

class Answers : public Prompter {
public:
    explicit Answers(std::vector<int> r) : replies(std::move(r)) {}
    int messageBox(const std::string& text, unsigned, unsigned) override
    {
        texts.push_back(text);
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
    auto remaining = std::make_shared<decltype(steps)>(std::move(steps));
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [remaining, tick] {
        auto* dlg = qobject_cast<CPathDialogSub*>(QApplication::activeModalWidget());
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

struct TempDir {
    TempDir()
    {
        char tmpl[] = "/tmp/path_dialog_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

TEST(PathDialog, RefusedPathKeepsTheBrowserOpenUntilAValidOne)
{
    TempDir tmp;
    Answers answers({IDOK, IDYES});
    CPathDialog picker("Recording folder", "Choose", tmp.path);
    picker.SetPrompter(&answers);
    const std::string wanted = tmp.path + "/new/rec";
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
    TempDir tmp;
    Answers answers({IDNO});
    CPathDialog picker("", "", tmp.path);
    picker.SetPrompter(&answers);
    bool stillOpen = false;
    Drive({[&](CPathDialogSub& d) { Type(d, QString::fromStdString(tmp.path + "/x")); d.accept(); },
           [&](CPathDialogSub& d) { stillOpen = d.isVisible(); d.reject(); }});
    EXPECT_EQ(picker.DoModal(), -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_FALSE(fs::exists(tmp.path + "/x"));
}

TEST(PathDialog, ExistingFolderIsAcceptedWithoutQuestion)
{
    TempDir tmp;
    Answers answers({});
    CPathDialog picker("", "", tmp.path);
    picker.SetPrompter(&answers);
    Drive({[&](CPathDialogSub& d) { Type(d, ""); d.accept(); }});
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(fs::canonical(picker.GetPathName()), fs::canonical(tmp.path));
}

TEST(PathDialog, OkButtonOffersToCreateATypedFolder)
{
    TempDir tmp;
    Answers answers({IDYES});
    CPathDialog picker("", "", tmp.path);
    picker.SetPrompter(&answers);
    const std::string wanted = tmp.path + "/new";
    bool enabled = false;
    Drive({[&](CPathDialogSub& d) {
        Type(d, QString::fromStdString(wanted));
        enabled = d.OkButton()->isEnabled();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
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
    TempDir tmp;
    Answers answers({IDOK});
    CPathDialog picker("", "", tmp.path);
    picker.SetPrompter(&answers);
    const std::string typed = tmp.path + "/name ";
    Drive({[&](CPathDialogSub& d) { Type(d, QString::fromStdString(typed)); d.accept(); },
           [&](CPathDialogSub& d) { d.reject(); }});
    EXPECT_EQ(picker.DoModal(), -1);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Folder < " + typed + " > not valid.");
    EXPECT_FALSE(fs::exists(tmp.path + "/name"));
}

} // namespace
} // namespace talvoro
