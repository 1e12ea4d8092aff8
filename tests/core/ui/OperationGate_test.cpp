#include "core/ui/OperationGate.h"

#include "core/ui/WaitWithMessages.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro {
namespace {

using Log = std::vector<std::string>;

// A window with two buttons and an edit, under a gate of its own.
class OperationGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = dynamic_cast<CQtApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        saved = app->GetInputGate();
        app->SetInputGate(&gate);
        auto* layout = new QVBoxLayout(&window);
        for (QPushButton* b : {&first, &second, &stop})
            layout->addWidget(b);
        layout->addWidget(&edit);
        QObject::connect(&first, &QPushButton::clicked, [this] { log.push_back("first"); });
        QObject::connect(&second, &QPushButton::clicked, [this] { log.push_back("second"); });
        QObject::connect(&stop, &QPushButton::clicked, [this] { log.push_back("stop"); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { app->SetInputGate(saved); }

    // Runs act inside an operation that acted, with the events running (as a
    // wait for the radio runs them).
    void InsideAnOperation(const std::function<void()>& act)
    {
        const COperations::Scope running(ops, true);
        act();
        WaitWithMessages(10);
    }

    CQtApplication* app = nullptr;
    InputGate* saved = nullptr;
    COperations ops;
    COperationGate gate{ops};
    QWidget window;
    QPushButton first{"first"}, second{"second"}, stop{"stop"};
    QLineEdit edit;
    Log log;
};

// Clicks and keys that come while an operation runs wait and are handed on,
// in the order they came, once it has ended; a control that acts at once
// (Stop) acts inside it.
TEST_F(OperationGateTest, InputWaitsForTheRunningOperationAndComesInOrder)
{
    SetActsAtOnce(&stop);
    InsideAnOperation([&] {
        QTest::mouseClick(&second, Qt::LeftButton);
        QTest::keyClicks(&edit, "14");
        QTest::mouseClick(&first, Qt::LeftButton);
        QTest::mouseClick(&stop, Qt::LeftButton);
        EXPECT_EQ(log, (Log{"stop"}));
        EXPECT_EQ(edit.text(), "");
    });
    EXPECT_EQ(log, (Log{"stop", "second", "first"}));
    EXPECT_EQ(edit.text(), "14");
    // With nothing running, input acts at once.
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_EQ(log.back(), "first");
}

// A click handled while nothing runs is an operation once it acts: a click
// made during its wait for the radio runs after it, not inside it.
TEST_F(OperationGateTest, AClickThatActsHoldsTheNextOneUntilItEnds)
{
    QObject::disconnect(&first, nullptr, nullptr, nullptr);
    QObject::connect(&first, &QPushButton::clicked, [this] {
        log.push_back("first begins");
        ops.Acting();
        QTimer::singleShot(0, [this] { QTest::mouseClick(&second, Qt::LeftButton); });
        WaitWithMessages(50);
        log.push_back("first ends");
    });
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_EQ(log, (Log{"first begins", "first ends", "second"}));
}

// A window the running operation opens and waits on (its question, its
// dialog) takes input at once.
TEST_F(OperationGateTest, TheRunningOperationsOwnDialogTakesInput)
{
    InsideAnOperation([&] {
        QDialog dialog(&window);
        QPushButton ok("ok", &dialog);
        QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(0, [&] { QTest::mouseClick(&ok, Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    });
}

} // namespace
} // namespace talvoro
