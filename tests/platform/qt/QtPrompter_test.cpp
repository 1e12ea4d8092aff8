#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace talvoro {
namespace {

// Acts on the next message box as soon as it is shown.
void OnNextBox(std::function<void(QMessageBox*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(10);
}

struct BoxCase {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton click; // NoButton: press Escape
    int expected;
};

TEST(QtPrompter, FlagsGiveButtonsIconAndResult)
{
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
    EXPECT_EQ(prompter.messageBoxWithCaption("x", "Talvoro - ERROR", MB_OK | MB_ICONSTOP, 0), IDOK);
    EXPECT_EQ(title, "Talvoro - ERROR");
}

TEST(QtPrompter, FilterBecomesQtNameFilters)
{
    EXPECT_EQ(QtPrompter::QtFilter("Memories (*.mem)|*.mem|All files|*.*|"),
              "Memories (*.mem) (*.mem);;All files (*.*)");
    EXPECT_EQ(QtPrompter::QtFilter("Audio|*.wav;*.mp3"), "Audio (*.wav *.mp3)");
    EXPECT_EQ(QtPrompter::QtFilter(""), "");
}

} // namespace
} // namespace talvoro
