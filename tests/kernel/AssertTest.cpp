// The run-time check: its report, its three answers, its per-site silence, and Abort.
#include "kernel/Assert.h"
#include "kernel/EntryGuard.h"
#include "kernel/MessageBox.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>

namespace {

// Answers every report with a fixed choice and counts them.
class Answer {
public:
    explicit Answer(MessageBoxResult choice) {
        setMessageBoxHandler([this, choice](const std::string& caption, const std::string& text,
                                            MessageBoxButtons buttons) {
            mCaption = caption;
            mText = text;
            mButtons = buttons;
            ++mCount;
            return choice;
        });
    }
    ~Answer() { setMessageBoxHandler(nullptr); }

    int mCount = 0;
    std::string mCaption, mText;
    MessageBoxButtons mButtons = MessageBoxButtons::Ok;
};

// Two separate check sites. Each counts how often its condition was evaluated.
int sEvaluationsA = 0;
int sEvaluationsB = 0;
int sLineA = 0;
bool failA() {
    ++sEvaluationsA;
    return false;
}
bool failB() {
    ++sEvaluationsB;
    return false;
}
void siteA() {
    sLineA = __LINE__ + 1;
    ASSERT(failA(), "site " + std::string("A"));
}
void siteB() {
    ASSERT(failB(), "site B");
}
// The site answered with Abort; no other test silences it.
void siteAbort() {
    ASSERT(1 + 1 == 3, "arithmetic");
}

TEST(Assert, ReportTextHasFourLines) {
    EXPECT_EQ(assertionText("mFont->FaceSize(144)", "Failed to set font facesize.",
                            "game/Fulcrix.cpp", 42),
              "Error, Assertion failed:\n\nmFont->FaceSize(144) -- \"Failed to set font "
              "facesize.\"\nIn file: game/Fulcrix.cpp, At line: 42");
}

TEST(Assert, FailedCheckShowsTheReportAndRetryKeepsTheSiteActive) {
    Answer retry(MessageBoxResult::Retry);
    siteA();
    EXPECT_EQ(retry.mCaption, "Assertion failed");
    EXPECT_EQ(retry.mButtons, MessageBoxButtons::AbortRetryIgnore);
    EXPECT_EQ(retry.mText, assertionText("failA()", "site A", __FILE__, sLineA));
    siteA();
    EXPECT_EQ(retry.mCount, 2);
}

TEST(Assert, ReportAnswers) {
    const struct {
        MessageBoxResult answer;
        bool breaks;
        bool silenced;
    } cases[] = {
        {MessageBoxResult::Abort, true, false},
        {MessageBoxResult::Retry, false, false},
        {MessageBoxResult::Ignore, false, true},
        {MessageBoxResult::Ok, false, false}, // not offered; treated as Retry
    };
    for (const auto& c : cases) {
        Answer answer(c.answer);
        bool ignoreAlways = false;
        EXPECT_EQ(reportAssertion("x", "d", "f", 1, ignoreAlways), c.breaks);
        EXPECT_EQ(ignoreAlways, c.silenced);
    }
}

// Ignore silences one site; the other still reports, and both conditions are still evaluated.
TEST(Assert, IgnoreSilencesOnlyItsSiteAndTheConditionStillRuns) {
    sEvaluationsA = sEvaluationsB = 0;
    {
        Answer ignore(MessageBoxResult::Ignore);
        siteB();
        siteB();
        EXPECT_EQ(ignore.mCount, 1);
    }
    Answer retry(MessageBoxResult::Retry);
    siteB();
    siteA();
    EXPECT_EQ(retry.mCount, 1) << "only site A reports";
    EXPECT_EQ(sEvaluationsB, 3);
    EXPECT_EQ(sEvaluationsA, 1);
}

TEST(AssertDeathTest, AbortWithoutDebuggerEndsTheProcess) {
    EXPECT_EXIT(
        {
            Answer abort(MessageBoxResult::Abort);
            siteAbort();
        },
        testing::KilledBySignal(SIGABRT), "");
}

// Under a tracer, Abort stops the process with SIGTRAP; when the tracer lets it go on, the code
// after the check runs.
TEST(Assert, AbortUnderDebuggerStopsThereAndMayContinue) {
    const int sCanNotTrace = 99;
    const int sWentOn = 7;
    Child child([&] {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(sCanNotTrace);
        }
        raise(SIGSTOP); // wait for the tracer
        Answer abort(MessageBoxResult::Abort);
        siteAbort();
        _exit(sWentOn);
    });
    int status = 0;
    int traps = 0;
    for (;;) {
        ASSERT_EQ(waitpid(child.pid(), &status, 0), child.pid());
        if (!WIFSTOPPED(status)) {
            break;
        }
        traps += WSTOPSIG(status) == SIGTRAP;
        // Continue without delivering the signal, as a debugger does after a breakpoint.
        ptrace(PTRACE_CONT, child.pid(), nullptr, nullptr);
    }
    child.reaped();
    if (WIFEXITED(status) && WEXITSTATUS(status) == sCanNotTrace) {
        GTEST_SKIP() << "ptrace is not permitted here";
    }
    EXPECT_EQ(traps, 1);
    EXPECT_EQ(describeStatus(status), "exit " + std::to_string(sWentOn));
}

TEST(EntryGuardDeathTest, AnEscapedExceptionWritesUnknownExceptionAndAborts) {
    EXPECT_EXIT(guardedMain([] { throw 42; }), testing::KilledBySignal(SIGABRT),
                "^Unknown exception.\n$");
    int ran = 0;
    EXPECT_EQ(guardedMain([&] { ++ran; }), 0);
    EXPECT_EQ(ran, 1);
}

} // namespace
