// The log's stamps and file, and the timer behind them.
#include "kernel/Logger.h"
#include "kernel/Timer.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

// Each case pins one rule of formatStamp: six significant digits with trailing zeros dropped, and
// scientific form once the decimal exponent is below -4 or at least 6, with the exponent padded to
// three digits. So 0.0001 stays fixed but 0.00001 becomes "1e-005", and 123456.7 rounds to
// "123457" while 1234567 becomes "1.23457e+006".
TEST(Log, StampIsDefaultStreamFormatWithThreeExponentDigits) {
    const struct {
        float seconds;
        const char* stamp;
    } cases[] = {
        {2.51429e-6f, "2.51429e-006"},
        {123.456789f, "123.457"},
        {2.0f, "2"},
        {1e6f, "1e+006"},
        {1.5f, "1.5"},
        {0.0f, "0"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-005"},
        {123456.7f, "123457"},
        {1234567.0f, "1.23457e+006"},
        {3e38f, "3e+038"},
    };
    for (const auto& c : cases) {
        // Streaming c.seconds names the failing case in the assertion message.
        EXPECT_EQ(formatStamp(c.seconds), c.stamp) << c.seconds;
    }
}

// Runs body in a child whose working directory is dir; the child's log is dir/log.txt.
int runLogging(const TempDir& dir, const std::function<void()>& body) {
    Child child([&] {
        // A failed chdir ends the child with status 2 before body runs, so nothing is logged
        // outside dir.
        if (chdir(dir.path().c_str()) != 0) {
            _exit(2);
        }
        body();
    });
    int status = -1;
    // status stays -1 when the wait fails, and the failed expectation is recorded here rather than
    // in the caller.
    EXPECT_TRUE(child.wait(20, status));
    return status;
}

TEST(Log, EachRunStartsAFreshFileAndEveryLineIsOnDiskAtOnce) {
    TempDir dir;
    // The first run aborts: no destructor runs, yet both lines must be in the file.
    runLogging(dir, [] {
        Logger::instance().write("Creating Fulcrix");
        Logger::instance().write("Loading Font");
        // abort skips destructors and stream flushes, so the two lines can only be in the file if
        // each write reaches the disk before returning.
        std::abort();
    });
    const std::vector<std::string> first = readLines(dir.file("log.txt"));
    ASSERT_EQ(first.size(), 2u);
    // Group 1 is the stamp, group 2 its optional three-digit exponent and group 3 the message.
    const std::regex line(R"(\[([0-9.]+(e[+-][0-9]{3})?)\] (.*))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(first[0], parts, line)) << first[0];
    EXPECT_EQ(parts[3], "Creating Fulcrix");
    ASSERT_TRUE(std::regex_match(first[1], parts, line)) << first[1];
    EXPECT_EQ(parts[3], "Loading Font");

    // This run uses the same directory; finding one line afterwards shows the file is truncated at
    // start rather than appended to.
    runLogging(dir, [] { Logger::instance().write("second run"); });
    const std::vector<std::string> second = readLines(dir.file("log.txt"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(std::regex_match(second[0], parts, line));
    EXPECT_EQ(parts[3], "second run");
}

TEST(Log, UnwritableLogIsSilentlySkipped) {
    TempDir dir;
    // A directory at the log's path makes the file unopenable; exit 0 shows the writes neither
    // throw nor abort.
    std::filesystem::create_directory(dir.file("log.txt"));
    const int status = runLogging(dir, [] {
        Logger::instance().write("nowhere to go");
        Logger::instance().write("still nowhere");
    });
    EXPECT_EQ(describeStatus(status), "exit 0");
}

TEST(Timer, CountsSecondsOnAMonotonicClockAndRestartsOnReset) {
    Timer timer;
    const float start = timer.getElapsed();
    EXPECT_GE(start, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const float later = timer.getElapsed();
    EXPECT_GE(later, 0.2f); // a sleep lasts at least as long as asked
    EXPECT_LT(later, 60.0f);
    timer.reset();
    // reset restarts the count, so a reading straight after it is below the 200 ms reading taken
    // before.
    EXPECT_LT(timer.getElapsed(), later);
}

} // namespace
