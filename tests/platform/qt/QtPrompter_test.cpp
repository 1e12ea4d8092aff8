/*
 * Checks how Windows-style message box flags, captions and file filters turn into Qt ones, and
 * what the prompter does while the program ends or notes are deferred. A message box blocks its
 * caller, so each test installs a timer first; the timer fires inside the box's event loop,
 * records what the box shows and answers it. The ending test also redirects standard error into a
 * file, since texts go there instead of to a window.
 */
#include "platform/qt/QtPrompter.h"

#include "common/TempFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

// Acts on the next message box as soon as it is shown.
void OnNextBox(std::function<void(QMessageBox*)> act)
{
    // Lives on the heap because it must outlast this function. It polls every 10 ms until a
    // message box is the active modal widget; other modal windows are left alone.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that events processed inside act cannot fire the timer
            // again and answer a second box.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(10);
}

// One row of the table: the flags passed in, the buttons and icon the box must show, the way it is
// answered and the code that must come back.
struct BoxCase {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton click; // NoButton: press Escape
    int expected;
};

TEST(QtPrompter, FlagsGiveButtonsIconAndResult)
{
    // Escape is tried on two kinds of box: with OK alone it still gives IDOK, and with Yes, No and
    // Cancel it gives IDCANCEL.
    const BoxCase cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONSTOP, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::NoButton, IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No,
         IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Information, QMessageBox::Yes, IDYES},
        {MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoIcon,
         QMessageBox::NoButton, IDCANCEL},
        {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
         QMessageBox::Ignore, IDIGNORE},
    };
    QtPrompter prompter("Talvoro");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenText, seenTitle;
        // Capturing the loop's locals by reference works because messageBox returns only after the
        // box is answered, within the same pass.
        OnNextBox([&](QMessageBox* box) {
            seenButtons = box->standardButtons();
            seenIcon = box->icon();
            seenText = box->text();
            seenTitle = box->windowTitle();
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.click)->click();
        });
        // The text is passed as UTF-8 bytes: c3 a9 must arrive in the box as one é.
        EXPECT_EQ(prompter.messageBox("Caf\xc3\xa9 open?", c.flags, 0), c.expected);
        EXPECT_EQ(seenButtons, c.buttons);
        EXPECT_EQ(seenIcon, c.icon);
        EXPECT_EQ(seenText, QString::fromUtf8("Café open?"));
        EXPECT_EQ(seenTitle, "Talvoro");
    }
}

TEST(QtPrompter, DefaultButtonFollowsFlags)
{
    QtPrompter prompter;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    OnNextBox([&](QMessageBox* box) {
        def = box->standardButton(box->defaultButton());
        // Clicks whatever the box made its default. MB_DEFBUTTON2 means the second button, so of
        // Yes and No it is No, and the result must be IDNO.
        box->defaultButton()->click();
    });
    EXPECT_EQ(prompter.messageBox("?", MB_YESNO | MB_DEFBUTTON2, 0), IDNO);
    EXPECT_EQ(def, QMessageBox::No);
}

TEST(QtPrompter, ABoxWithItsOwnCaptionShowsIt)
{
    QtPrompter prompter("Talvoro");
    QString title;
    OnNextBox([&](QMessageBox* box) {
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    // The caption given here replaces the name from the constructor; it is not added to it.
    EXPECT_EQ(prompter.messageBoxWithCaption("x", "Talvoro - ERROR", MB_OK | MB_ICONSTOP, 0), IDOK);
    EXPECT_EQ(title, "Talvoro - ERROR");
}

// Standard error written into a file while the object lives.
class StandardErrorFile {
public:
    // Redirects the descriptor itself rather than a stream, so output is caught whichever library
    // writes it. The dup keeps the old target for Restore.
    explicit StandardErrorFile(const std::string& path)
        : m_path(path), m_own(dup(STDERR_FILENO))
    {
        // Text still buffered belongs to the old target; flushed after the switch it would land in
        // the file.
        std::fflush(stderr);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        // Descriptor 2 now refers to the file by itself, so this extra one can go.
        close(file);
    }
    ~StandardErrorFile() { Restore(); }
    // Puts standard error back; gives what was written.
    std::string Restore()
    {
        // Runs once: after an explicit Restore the destructor finds -1 here and does not touch the
        // descriptors again.
        if (m_own >= 0) {
            std::fflush(stderr);
            dup2(m_own, STDERR_FILENO);
            close(m_own);
            m_own = -1;
        }
        std::ifstream in(m_path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_path;
    // Copy of the original standard error, owned by this object; -1 once it has been put back.
    int m_own;
};

// While the program ends no window shows: each box gives its safe answer and
// its text goes to standard error; choosers are cancelled. A box the ending
// closed tells its text too.
TEST(QtPrompter, WhileTheProgramEndsNoWindowShowsAndTheTextsGoToStandardError)
{
    test::TempFolder folder;
    QtPrompter prompter("Talvoro");
    bool shown = false;
    QTimer watch;
    // Fires only if some call runs an event loop, as a window would. It then notes the window and
    // gets rid of it so the test cannot hang, choosing Yes where there is one, which differs from
    // the answers expected below.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
            else
                w->close();
        }
    });
    watch.start(10);
    // Declared after the folder, so it is destroyed first, while its file still exists.
    StandardErrorFile error(folder.file("stderr.txt"));
    prompter.SetEnding(true);
    // The least committing answer is expected: No for Yes/No, OK for a plain note, Cancel where
    // there is one.
    EXPECT_EQ(prompter.messageBox("Exit without saving", MB_YESNO | MB_ICONQUESTION, 0), IDNO);
    EXPECT_EQ(prompter.messageBoxWithCaption("Impossible to save the memories : /x/MemPC.Dat: File too large",
                                             "Talvoro - ERROR", MB_OK | MB_ICONSTOP, 0),
              IDOK);
    EXPECT_EQ(prompter.messageBox("Save?", MB_YESNOCANCEL, 0), IDCANCEL);
    EXPECT_FALSE(prompter.chooseFile(false, "Open", "/", "", "All|*.*").has_value());
    EXPECT_FALSE(prompter.chooseFolder("Folder", "/").has_value());
    EXPECT_FALSE(prompter.chooseColour(0).has_value());
    prompter.SetEnding(false);
    // The watcher must be off before the next box, which is meant to show; it would click Yes
    // there.
    watch.stop();
    EXPECT_FALSE(shown);
    // A box shown when the ending begins is closed by it, unread.
    OnNextBox([&](QMessageBox* box) {
        // The ending starts while messageBox is still waiting, so the call must notice it on
        // return and report the text it could not leave on screen.
        prompter.SetEnding(true);
        box->close();
    });
    EXPECT_EQ(prompter.messageBox("Reset the window default position ?\n", MB_YESNO | MB_ICONQUESTION, 0), IDNO);
    prompter.SetEnding(false);
    // The lines of the program (the platform may add its own).
    std::string told;
    std::istringstream lines(error.Restore());
    // rfind with position 0 tests for a prefix. It also drops empty lines, such as one that could
    // follow the last message, whose text ends in a newline.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Talvoro", 0) == 0)
            told += line + "\n";
    EXPECT_EQ(told, "Talvoro: Exit without saving\n"
                               "Talvoro - ERROR: Impossible to save the memories : /x/MemPC.Dat: File too large\n"
                               "Talvoro: Save?\n"
                               "Talvoro: Reset the window default position ?\n");
}

// While a caller waits for the program's answer, a note waits and gives OK at
// once; a question still asks. The notes show, in order, once the last
// deferral ends and the event loop runs.
TEST(QtPrompter, DeferredNotesShowOnceTheDeferralEnds)
{
    QtPrompter prompter("Talvoro");
    std::vector<QString> shown;
    // Unlike OnNextBox this timer keeps running, since several boxes follow one another.
    QTimer answer;   // every box is read and answered as it shows
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            shown.push_back(box->text());
            // The escape button is OK on a plain note and No on a Yes/No question, hence IDNO
            // below.
            box->escapeButton()->click();
        }
    });
    answer.start(10);
    {
        const NotesDeferred outer(prompter);
        EXPECT_EQ(prompter.messageBox("first", MB_OK | MB_ICONSTOP, 0), IDOK);
        {
            // Deferrals nest: when the inner one ends, the outer still holds both notes back.
            const NotesDeferred inner(prompter);
            EXPECT_EQ(prompter.messageBox("second", MB_OK, 0), IDOK);
        }
        // Runs events for about five timer periods, so a note released too early would be seen and
        // recorded.
        QTest::qWait(50);
        EXPECT_TRUE(shown.empty());
        // The question runs its own event loop, and even that must not let the waiting notes out.
        EXPECT_EQ(prompter.messageBox("asked?", MB_YESNO, 0), IDNO);
        EXPECT_EQ(shown, std::vector<QString>{"asked?"});
    }
    EXPECT_EQ(shown.size(), 1u);   // shown from the event loop, not inside the caller
    // Three boxes in all: the question already answered plus the two notes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3u; }));
    EXPECT_EQ(shown, (std::vector<QString>{"asked?", "first", "second"}));
}

TEST(QtPrompter, FilterBecomesQtNameFilters)
{
    // The input alternates label and pattern, split at '|'. The label keeps its own "(*.mem)" and
    // the pattern is added in brackets, which gives the doubled text; the closing '|' adds no
    // empty filter. Inside a pattern ';' becomes a space, so "*.wav;*.mp3" turns into "*.wav
    // *.mp3".
    EXPECT_EQ(QtPrompter::QtFilter("Memories (*.mem)|*.mem|All files|*.*|"),
              "Memories (*.mem) (*.mem);;All files (*.*)");
    EXPECT_EQ(QtPrompter::QtFilter("Audio|*.wav;*.mp3"), "Audio (*.wav *.mp3)");
    EXPECT_EQ(QtPrompter::QtFilter(""), "");
}

} // namespace
} // namespace talvoro
