// The program itself, started in a working directory of its own (the build's run files and a
// config.cfg of the test's) and played through X events: the kernel's window, its ending, its
// fatal error and the settings reports, seen from outside as a player sees them.
#include "support/SdlLibrary.h"
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>

namespace {

const double sTimeout = 30.0; // seconds; only a broken run waits this long
const char* const sProgram = FULCRIX_RUN_DIR "/fulcrix";

const char* const sRunFiles[] = {"beam.png", "spring.png", "spinner.png", "ground.png", "font.ttf"};

// The game state logs its creation first; the kernel's lines follow, its last two at the end.
const std::vector<std::string> sKernelLines = {"Creating Fulcrix",      "Reading config.cfg.",
                                               "Initializing SDL",      "Initializing main surface",
                                               "Freeing main surface.", "Closing SDL."};
const std::vector<std::string> sStartLines = {"Creating Fulcrix", "Reading config.cfg.",
                                              "Initializing SDL", "Initializing main surface"};

// The log's messages, after checking that every line is "[stamp] message" and the stamps rise.
std::vector<std::string> logMessages(const TempDir& dir) {
    const std::regex line(R"(\[([0-9.]+(e[+-][0-9]{3})?)\] (.*))");
    std::vector<std::string> messages;
    double last = 0;
    for (const std::string& text : readLines(dir.file("log.txt"))) {
        std::smatch parts;
        EXPECT_TRUE(std::regex_match(text, parts, line)) << text;
        const double stamp = std::stod(parts[1]);
        EXPECT_GE(stamp, last) << text;
        last = stamp;
        messages.push_back(parts[3]);
    }
    return messages;
}

// True when wanted appear in messages in this order (other lines may come between).
bool inOrder(const std::vector<std::string>& messages, const std::vector<std::string>& wanted) {
    auto at = messages.begin();
    for (const std::string& message : wanted) {
        at = std::find(at, messages.end(), message);
        if (at == messages.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "needs an X display with XTest";
        for (const char* name : sRunFiles) {
            writeFile(dir.file(name), readFile(std::string(FULCRIX_RUN_DIR) + "/" + name));
        }
    }
    void start() {
        child.reset(new Child([&] { execIn(dir.path(), sProgram); }));
    }
    std::string finish() {
        int status = 0;
        EXPECT_TRUE(child->wait(sTimeout, status)) << "the program did not end";
        return describeStatus(status);
    }
    // Keys go to the window under the pointer when no window manager runs.
    void keyInto(XWindow window, unsigned long keysym) {
        const WindowBox at = x.box(window);
        x.moveTo(at.x + at.width / 2, at.y + at.height / 2);
        x.key(keysym);
    }

    TempDir dir;
    XDriver x;
    std::unique_ptr<Child> child;
};

TEST_F(Program, OpensTheConfiguredWindowAndEndsCleanly) {
    const struct {
        const char* how;
        bool close;
    } endings[] = {{"Escape", false}, {"closing the window", true}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        writeFile(dir.file("config.cfg"), "ScreenWidth: 400\nScreenHeight: 300\nFullscreen: 0\n");
        start();
        const XWindow window = x.waitFor("Fulcrix", sTimeout);
        ASSERT_NE(window, 0u) << "no window titled Fulcrix";
        const WindowBox at = x.box(window);
        EXPECT_EQ(at.width, 400);
        EXPECT_EQ(at.height, 300);
        // On the SDL 1.2 library that the run asked for.
        if (!expectedSdlDirectory().empty()) {
            EXPECT_EQ(loadedSdlDirectory(child->pid()), expectedSdlDirectory());
        }

        if (ending.close) {
            x.closeWindow(window);
        } else {
            keyInto(window, XK_Escape);
        }
        EXPECT_EQ(finish(), "exit 0");
        EXPECT_TRUE(inOrder(logMessages(dir), sKernelLines));
    }
}

// A refused video mode: the "SDLError" box, then abort; the log stops where the kernel stopped.
TEST_F(Program, RefusedVideoModeShowsTheErrorAndAborts) {
    writeFile(dir.file("config.cfg"), "ScreenWidth: -1\nScreenHeight: 300\nFullscreen: 0\n");
    start();
    const XWindow box = x.waitFor("SDLError", sTimeout);
    ASSERT_NE(box, 0u) << "no SDLError box";
    ASSERT_TRUE(x.waitFocus(box, sTimeout));
    x.key(XK_Return);
    EXPECT_EQ(finish(), "signal " + std::to_string(SIGABRT));
    EXPECT_EQ(logMessages(dir), sStartLines);
}

// Without an X display SDL cannot start: the error goes to standard error, as the box would show
// it, and the process aborts with the log ending where the kernel stopped.
TEST_F(Program, WithoutADisplaySDLDoesNotStart) {
    writeFile(dir.file("config.cfg"), "ScreenWidth: 400\nScreenHeight: 300\nFullscreen: 0\n");
    const std::string errors = dir.file("stderr");
    child.reset(new Child([&] {
        unsetenv("DISPLAY");
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(errors.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execIn(dir.path(), sProgram);
    }));
    EXPECT_EQ(finish(), "signal " + std::to_string(SIGABRT));
    EXPECT_EQ(readFile(errors).rfind("SDLError\n\nCouldn't initialize SDL.", 0), 0u)
        << readFile(errors);
    EXPECT_EQ(logMessages(dir), (std::vector<std::string>{"Creating Fulcrix", "Reading config.cfg.",
                                                          "Initializing SDL"}));
}

// Without config.cfg each report is answered with Ignore; the missing size is 0 by 0, which SDL
// opens at the size of the screen (the test's display is 1280 by 1024).
TEST_F(Program, MissingConfigIsReportedAndGivesADesktopSizedWindow) {
    start();
    XWindow window = 0;
    int answered = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(sTimeout);
    while (!(window = x.find("Fulcrix")) && std::chrono::steady_clock::now() < deadline) {
        const XWindow box = x.waitFor("Assertion failed", 0.2);
        if (box && x.waitFocus(box, 1.0)) {
            x.key(XK_i);
            ++answered;
        }
    }
    ASSERT_NE(window, 0u) << "no window titled Fulcrix";
    EXPECT_GE(answered, 2) << "the open check and the first missing key";
    const WindowBox at = x.box(window);
    EXPECT_EQ(at.width, 1280);
    EXPECT_EQ(at.height, 1024);
    keyInto(window, XK_Escape);
    EXPECT_EQ(finish(), "exit 0");
    EXPECT_TRUE(inOrder(logMessages(dir), sKernelLines));
}

// Failed checks while the window is full screen (a missing font fails two): the full-screen
// window gives way so that each box can be seen and take the keys, and comes back afterwards.
TEST_F(Program, ReportsInFullScreenCanBeAnswered) {
    writeFile(dir.file("config.cfg"), "ScreenWidth: 400\nScreenHeight: 300\nFullscreen: 1\n");
    std::remove(dir.file("font.ttf").c_str());
    start();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(sTimeout);
    int answered = 0;
    while (answered < 2 && std::chrono::steady_clock::now() < deadline) {
        const XWindow box = x.waitFor("Assertion failed", 0.2);
        if (box && x.waitFocus(box, 1.0)) {
            EXPECT_FALSE(x.fullScreenShown()) << "a box over a full-screen window";
            x.key(XK_i);
            ++answered;
            x.waitGone("Assertion failed", 1.0);
        }
    }
    ASSERT_EQ(answered, 2);

    // sdl12-compat leaves full screen to the window manager (it asks for it through the window's
    // state), and the test's display runs none: there the window looks the same in both, so only
    // the classic library's return to full screen can be seen.
    if (!onSdl12Compat()) {
        bool fullScreen = false;
        while (!(fullScreen = x.fullScreenShown()) && std::chrono::steady_clock::now() < deadline) {
            usleep(20000);
        }
        EXPECT_TRUE(fullScreen) << "the window did not return to full screen";
    }
    // SDL holds the keyboard in full screen, but takes hold of it again only a moment after the
    // window shows: an Escape sent before that goes nowhere, so it is sent until the game ends.
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        x.key(XK_Escape);
        ended = child->wait(0.5, status);
    }
    ASSERT_TRUE(ended) << "Escape did not end the program";
    EXPECT_EQ(describeStatus(status), "exit 0");
    EXPECT_TRUE(inOrder(logMessages(dir), sKernelLines));
}

TEST_F(Program, AbortInAReportEndsTheRun) {
    start();
    const XWindow box = x.waitFor("Assertion failed", sTimeout);
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(x.waitFocus(box, sTimeout));
    x.key(XK_a);
    EXPECT_EQ(finish(), "signal " + std::to_string(SIGABRT));
    EXPECT_EQ(logMessages(dir),
              (std::vector<std::string>{"Creating Fulcrix", "Reading config.cfg."}));
}

} // namespace
