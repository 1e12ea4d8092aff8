#include "core/ui/EndModalWindow.h"

#include "core/ui/MyFontDialog.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro {
namespace {

// A dialog whose Cancel asks first and whose close box is refused while
// refusing is set; it notes how it ended.
class RefusingDialog : public CMyFontDialog {
public:
    explicit RefusingDialog(bool refuse) : CMyFontDialog(701), m_refuse(refuse) {}
    int cancels = 0;

protected:
    void OnCancel() override
    {
        ++cancels;
        if (!m_refuse)
            CMyFontDialog::OnCancel();
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (m_refuse)
            e->ignore();
        else
            CMyFontDialog::closeEvent(e);
    }

private:
    bool m_refuse;
};

// Ends the top window once per timer turn until nothing is left above keep.
class Ender {
public:
    explicit Ender(const QWidget* keep)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, keep] {
            if (!EndTopModalWindow(keep))
                m_timer.stop();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

// A program dialog with a question open on top of it, and a dialog that
// refuses both its Cancel and its close box: each ends from the top down with
// its safe result.
TEST(EndTopModalWindow, EndsEveryModalWindowFromTheTopDownWithItsSafeResult)
{
    QtPrompter prompter;
    std::vector<std::string> ended;
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "a dialog that refuses" : "a dialog that cancels");
        ended.clear();
        RefusingDialog dialog(refuse);
        int answer = -1;
        QTimer::singleShot(0, &dialog, [&] {
            answer = prompter.messageBox("Delete the memory?", MB_YESNO | MB_ICONQUESTION, 0);
            ended.push_back("question");
        });
        Ender ender(nullptr);
        const int result = dialog.DoModal();
        ended.push_back("dialog");
        EXPECT_EQ(answer, IDNO);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(ended, (std::vector<std::string>{"question", "dialog"}));
        EXPECT_GE(dialog.cancels, 1);
    }
}

TEST(EndTopModalWindow, KeepsTheGivenWindowAndClosesAnOpenMenu)
{
    CMyFontDialog main(702);
    bool keptUp = false;
    QMenu* menu = nullptr;
    QTimer::singleShot(0, &main, [&] {
        menu = new QMenu(&main);
        menu->addAction(QStringLiteral("About"));
        QTimer::singleShot(0, &main, [&] { EXPECT_TRUE(EndTopModalWindow(&main)); });
        menu->exec();   // returns once the menu is closed
        EXPECT_FALSE(EndTopModalWindow(&main));
        keptUp = main.isVisible();
        main.reject();
    });
    main.DoModal();
    EXPECT_TRUE(keptUp);
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
} // namespace talvoro
