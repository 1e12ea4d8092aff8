#include "core/Operations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Line = COperations::Line;
using Log = std::vector<std::string>;

class OperationsTest : public ::testing::Test {
protected:
    COperations ops;
    Log log;

    COperations::Work Note(std::string what)
    {
        return [this, what] { log.push_back(what); };
    }
};

// Nothing waits while no operation runs; while one runs (it acted), what comes
// waits in its line and runs, whole and in order, once it has ended.
TEST_F(OperationsTest, WhatComesWhileAnOperationRunsWaitsAndRunsAfterIt)
{
    EXPECT_TRUE(ops.Submit(Line::Own, Note("at once")));
    {
        COperations::Scope running(ops, true);
        EXPECT_FALSE(ops.Submit(Line::Own, Note("own 1")));
        EXPECT_FALSE(ops.Submit(Line::Own, [this] {
            log.push_back("own 2");
            // It runs in its own turn: what comes meanwhile waits again.
            EXPECT_TRUE(ops.Busy());
            EXPECT_FALSE(ops.Submit(Line::Own, Note("own 3")));
        }));
        EXPECT_EQ(log, (Log{"at once"}));
        EXPECT_EQ(ops.Waiting(Line::Own), 2u);
    }
    EXPECT_EQ(log, (Log{"at once", "own 1", "own 2", "own 3"}));
    EXPECT_FALSE(ops.Busy());
}

// An input's scope holds nothing until it acts (a window it opens, a question
// it asks): an operation started meanwhile runs inside it at once. Once it
// acts, nothing else starts until it ends.
TEST_F(OperationsTest, AnInputHoldsTheRadioOnlyOnceItActs)
{
    COperations::Scope input(ops);
    EXPECT_FALSE(ops.Busy());
    EXPECT_TRUE(ops.Submit(Line::Remote, Note("call inside the dialog")));
    ops.Acting();
    EXPECT_TRUE(ops.Busy());
    EXPECT_TRUE(ops.MustWait(Line::Remote));
    EXPECT_FALSE(ops.Submit(Line::Remote, Note("call after the input")));
    EXPECT_EQ(log, (Log{"call inside the dialog"}));
    // Acting outside every scope changes nothing.
    COperations outside;
    outside.Acting();
    EXPECT_FALSE(outside.Busy());
}

// The two lines take turns: a flood of another program's calls never keeps
// the operator's input waiting behind more than one of them.
TEST_F(OperationsTest, TheLinesTakeTurns)
{
    {
        COperations::Scope running(ops, true);
        for (int i = 1; i <= 3; ++i)
            ops.Submit(Line::Remote, Note("remote " + std::to_string(i)));
        ops.Submit(Line::Own, Note("own 1"));
        ops.Submit(Line::Own, Note("own 2"));
    }
    EXPECT_EQ(log, (Log{"own 1", "remote 1", "own 2", "remote 2", "remote 3"}));
}

// A long loop lets the operations waiting at each step run between its
// steps; what comes meanwhile waits for the next step.
TEST_F(OperationsTest, ALongLoopYieldsBetweenItsSteps)
{
    COperations::Scope loop(ops, true);
    ops.Submit(Line::Own, [this] {
        log.push_back("click");
        ops.Submit(Line::Own, Note("later click"));
    });
    ops.Yield();
    EXPECT_EQ(log, (Log{"click"}));
    EXPECT_TRUE(ops.Busy());   // the loop goes on
    ops.Yield();
    EXPECT_EQ(log, (Log{"click", "later click"}));
}

// Each operation that acted ends still holding its turn: the observer's end
// (the wait for the radio's answers) runs before the next one starts.
TEST_F(OperationsTest, AnOperationEndsBeforeTheNextStarts)
{
    struct Observer : COperations::Observer {
        Log& log;
        COperations& ops;
        std::uint64_t next = 1;
        Observer(Log& l, COperations& o) : log(l), ops(o) {}
        std::uint64_t Started() override { return next++; }
        void Ending(std::uint64_t mark) override
        {
            log.push_back("end " + std::to_string(mark));
            EXPECT_TRUE(ops.Busy());
        }
    } observer(log, ops);
    ops.SetObserver(&observer);
    {
        COperations::Scope first(ops, true);
        ops.Submit(Line::Remote, Note("second"));
        {
            COperations::Scope quiet(ops);   // an input that never acts
        }
    }
    EXPECT_EQ(log, (Log{"end 1", "second", "end 3"}));
    ops.SetObserver(nullptr);
}

// The waiting work of a line is what its last operations took, times the
// operations waiting; the program's end drops them and takes no new one.
TEST_F(OperationsTest, WaitingWorkAndTheEnd)
{
    std::optional<COperations::Scope> running(std::in_place, ops, true);
    for (int i = 0; i < 4; ++i)
        ops.Submit(Line::Remote, Note("call"));
    const auto before = ops.WaitingWork(Line::Remote);
    EXPECT_GT(before, std::chrono::milliseconds(0));
    EXPECT_EQ(ops.WaitingWork(Line::Own), std::chrono::milliseconds(0));
    running.reset();
    EXPECT_EQ(log.size(), 4u);
    // Calls that took no time: the estimate falls.
    running.emplace(ops, true);
    for (int i = 0; i < 4; ++i)
        ops.Submit(Line::Remote, Note("call"));
    EXPECT_LT(ops.WaitingWork(Line::Remote), before);
    ops.Close();
    running.reset();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(ops.Submit(Line::Own, Note("after the end")));
    EXPECT_EQ(log.size(), 4u);
}

} // namespace
} // namespace talvoro
