// The no-answer warning: its message, and the choices Exit and work off line.
#include "link/ui/NoPort.h"

#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace talvoro {
namespace {

// The dialog is a member, so a test sets its port and flags before Run, presses buttons from act,
// and reads m_nResult after Run has returned. The same dialog object can be run more than once in
// a test.
class NoPortTest : public ::testing::Test {
protected:
    // Runs the dialog modally; act runs inside the modal loop.
    int Run(const std::function<void()>& act)
    {
        m_dlg.SetServices(&m_table, &m_prompter);
        // A zero timer fires only once an event loop runs, so act is queued before DoModal blocks.
        // act has to end the dialog, otherwise DoModal does not return.
        QTimer::singleShot(0, &m_dlg, act);
        return m_dlg.DoModal();
    }

    CLanguageTable m_table;
    ScriptedPrompter m_prompter;
    CNoPort m_dlg;
};

TEST_F(NoPortTest, NamesThePortInDecimalAndHidesSetupWhenAsked)
{
    m_dlg.m_nPort = 12;
    m_dlg.m_bShowSetup = false;
    QString message;
    bool setupVisible = true;
    Run([&] {
        message = m_dlg.MessageStatic()->text();
        setupVisible = m_dlg.SetupButton()->isVisible();
        m_dlg.ExitButton()->click();
    });
    EXPECT_EQ(message, QStringLiteral("Serial port COM:12 not working.\n\nSet now ?"));
    EXPECT_FALSE(setupVisible);
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kExit);
}

TEST_F(NoPortTest, EscapeAndTheCloseBoxCountAsExit)
{
    EXPECT_EQ(Run([&] { QTest::keyClick(&m_dlg, Qt::Key_Escape); }), IDCANCEL);
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kExit);

    // Clears the kExit of the first run, so the next check proves that close() sets it.
    m_dlg.m_nResult = CNoPort::kNone;
    EXPECT_EQ(Run([&] { m_dlg.close(); }), IDCANCEL);
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kExit);
}

TEST_F(NoPortTest, OffLineAsksFirstAndNoKeepsTheDialogOpen)
{
    m_dlg.m_bShowSetup = false;
    // Taken in order: the first click gets No, the second Yes.
    m_prompter.answers = {IDNO, IDYES};
    int afterNo = -1;
    bool openAfterNo = false;
    const int result = Run([&] {
        m_dlg.OffLineButton()->click();
        // Read inside the loop, because the second click overwrites the result.
        afterNo = m_dlg.m_nResult;
        openAfterNo = m_dlg.isVisible();
        m_dlg.OffLineButton()->click();
    });
    EXPECT_EQ(afterNo, CNoPort::kNone);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kOffLine);
    ASSERT_EQ(m_prompter.shown.size(), 2u);
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(m_prompter.shown[0].text.rfind("The modality OFF-LINE allows", 0), 0u);
    EXPECT_EQ(m_prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(NoPortTest, EnterChoosesSetupOnlyWhileItIsOffered)
{
    EXPECT_EQ(Run([&] { m_dlg.SetupButton()->click(); }), IDOK);
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kSetup);

    m_dlg.m_bShowSetup = false;
    Run([&] {
        QTest::keyClick(&m_dlg, Qt::Key_Return);
        EXPECT_TRUE(m_dlg.isVisible());
        // The run before ended with kSetup, so kNone also shows that opening the dialog drops the
        // old choice.
        EXPECT_EQ(m_dlg.m_nResult, CNoPort::kNone);
        m_dlg.ExitButton()->click();
    });
    EXPECT_EQ(m_dlg.m_nResult, CNoPort::kExit);
}

} // namespace
} // namespace talvoro
