// The message box as a user meets it: the real X11 box on the test's display, answered with real
// key and pointer events, and the terminal fallback when there is no display.
#include "kernel/MessageBox.h"
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Bounds the window wait, the focus wait, the answer poll and the child's exit.
const double sTimeout = 20.0; // seconds; only a broken box waits this long

// One thing the user does to the box.
struct Step {
    // Key and ShiftKey use only keysym; Click, Press and Release use only button; Close uses
    // neither.
    enum Kind { Key, ShiftKey, Click, Press, Release, Close } kind;
    unsigned long keysym = 0;
    int button = 0; // for Click, Press, Release: the box's button, counted from the left
};
Step key(unsigned long keysym) {
    return {Step::Key, keysym};
}
Step shiftKey(unsigned long keysym) {
    return {Step::ShiftKey, keysym};
}
Step click(int button) {
    return {Step::Click, 0, button};
}
Step press(int button) {
    return {Step::Press, 0, button};
}
Step release(int button) {
    return {Step::Release, 0, button};
}
Step closeBox() {
    return {Step::Close};
}

struct BoxCase {
    const char* what;
    MessageBoxButtons buttons;
    std::vector<Step> steps;
    MessageBoxResult answer;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.what;
}

// The buttons sit in a centred row along the bottom margin, all as wide as the widest and at
// least 80 pixels, 10 apart: a point 95 pixels from the centre lies on a side button.
void pointAt(XDriver& x, const WindowBox& box, int button, int buttonCount) {
    // For three buttons, button 0 gives (0 - 2) * 95 / 2 = -95, button 1 gives 0 and button 2
    // gives +95; a single button gives 0. The y position is 20 pixels above the box's bottom edge,
    // inside the button row.
    const int offset = (2 * button - (buttonCount - 1)) * 95 / 2;
    x.moveTo(box.x + box.width / 2 + offset, box.y + box.height - 20);
}

class X11Box : public testing::TestWithParam<BoxCase> {};

TEST_P(X11Box, AnswerReachesTheCaller) {
    const BoxCase& c = GetParam();
    XDriver x;
    ASSERT_TRUE(x.ok()) << "needs an X display with XTest";
    const std::string caption = std::string("Box: ") + c.what;

    // answerPipe carries the box's one-byte result to the parent; goPipe holds the child open
    // until the parent closes its write end, which makes the child's read return.
    int answerPipe[2], goPipe[2];
    ASSERT_EQ(pipe(answerPipe), 0);
    ASSERT_EQ(pipe(goPipe), 0);
    Child child([&] {
        // Each side closes the ends it does not use, so that when the parent closes goPipe[1] no
        // write end stays open and the child's read ends.
        close(answerPipe[0]);
        close(goPipe[1]);
        // The result travels as one char and is compared with c.answer cast the same way.
        const char answer = static_cast<char>(showMessageBox(
            caption, "The first line\nand the second,\n\nafter an empty one.", c.buttons));
        (void)!write(answerPipe[1], &answer, 1);
        char go;
        (void)!read(goPipe[0], &go, 1); // keep the process alive while the parent looks
    });
    close(answerPipe[1]);
    close(goPipe[0]);

    // The caption includes the case's description, so each case finds only its own box.
    const XWindow window = x.waitFor(caption, sTimeout);
    ASSERT_NE(window, 0u) << "the box did not appear";
    EXPECT_EQ(x.property(window, "_NET_WM_NAME"), caption);
    ASSERT_TRUE(x.waitFocus(window, sTimeout)) << "the box did not take the keyboard focus";
    // A zero timeout makes this a check: 0 means nothing has been written yet.
    pollfd pending{answerPipe[0], POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "the box answered before it was asked";

    const WindowBox box = x.box(window);
    // Only Ok is a one-button layout; every other button set is laid out as three for pointAt.
    const int buttonCount = c.buttons == MessageBoxButtons::Ok ? 1 : 3;
    // Steps run in order and the box keeps its focus between them, so Tab then Return answers the
    // second button.
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Key:
        case Step::ShiftKey:
            x.key(step.keysym, step.kind == Step::ShiftKey);
            break;
        case Step::Click:
            pointAt(x, box, step.button, buttonCount);
            x.click(1);
            break;
        case Step::Press:
            pointAt(x, box, step.button, buttonCount);
            x.press(1);
            break;
        case Step::Release:
            pointAt(x, box, step.button, buttonCount);
            x.release(1);
            break;
        case Step::Close:
            x.closeWindow(window);
            break;
        }
    }

    pollfd answered{answerPipe[0], POLLIN, 0};
    // The timeout is converted to milliseconds for poll: 20 s becomes 20000.
    ASSERT_EQ(poll(&answered, 1, static_cast<int>(sTimeout * 1000)), 1) << "no answer";
    char answer = -1;
    ASSERT_EQ(read(answerPipe[0], &answer, 1), 1);
    EXPECT_EQ(answer, static_cast<char>(c.answer));
    // The box must already be gone when its answer arrives.
    EXPECT_EQ(x.find(caption), 0u) << "the box is still on the screen after answering";
    // Closing goPipe's write end lets the child finish and exit.
    close(goPipe[1]);
    close(answerPipe[0]);
    int status = 0;
    EXPECT_TRUE(child.wait(sTimeout, status));
}

using B = MessageBoxButtons;
using R = MessageBoxResult;
INSTANTIATE_TEST_SUITE_P(
    Kernel, X11Box,
    testing::Values(
        BoxCase{"OK by Return", B::Ok, {key(XK_Return)}, R::Ok},
        BoxCase{"OK by Space", B::Ok, {key(XK_space)}, R::Ok},
        BoxCase{"OK by Escape", B::Ok, {key(XK_Escape)}, R::Ok},
        BoxCase{"OK by click", B::Ok, {click(0)}, R::Ok},
        BoxCase{"OK by closing", B::Ok, {closeBox()}, R::Ok},
        BoxCase{"Return takes the default", B::AbortRetryIgnore, {key(XK_Return)}, R::Abort},
        BoxCase{"A", B::AbortRetryIgnore, {key(XK_a)}, R::Abort},
        BoxCase{"R", B::AbortRetryIgnore, {key(XK_r)}, R::Retry},
        BoxCase{"I", B::AbortRetryIgnore, {key(XK_i)}, R::Ignore},
        BoxCase{"Shift R", B::AbortRetryIgnore, {shiftKey(XK_r)}, R::Retry},
        BoxCase{"Tab", B::AbortRetryIgnore, {key(XK_Tab), key(XK_Return)}, R::Retry},
        BoxCase{
            "Shift Tab wraps", B::AbortRetryIgnore, {shiftKey(XK_Tab), key(XK_Return)}, R::Ignore},
        BoxCase{"Right Right Space",
                B::AbortRetryIgnore,
                {key(XK_Right), key(XK_Right), key(XK_space)},
                R::Ignore},
        BoxCase{"Left wraps", B::AbortRetryIgnore, {key(XK_Left), key(XK_Return)}, R::Ignore},
        BoxCase{
            "Down Up", B::AbortRetryIgnore, {key(XK_Down), key(XK_Up), key(XK_Return)}, R::Abort},
        BoxCase{"Tab three times wraps",
                B::AbortRetryIgnore,
                {key(XK_Tab), key(XK_Tab), key(XK_Tab), key(XK_Return)},
                R::Abort},
        BoxCase{"click Abort", B::AbortRetryIgnore, {click(0)}, R::Abort},
        BoxCase{"click Retry", B::AbortRetryIgnore, {click(1)}, R::Retry},
        BoxCase{"click Ignore", B::AbortRetryIgnore, {click(2)}, R::Ignore},
        BoxCase{"no closing, no Escape",
                B::AbortRetryIgnore,
                {closeBox(), key(XK_Escape), key(XK_i)},
                R::Ignore},
        BoxCase{"release elsewhere only focuses",
                B::AbortRetryIgnore,
                {press(1), release(2), key(XK_Return)},
                R::Retry}),
    [](const testing::TestParamInfo<BoxCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            // Test names may hold only letters, digits and underscores, so every other character
            // becomes '_', e.g. "Shift Tab wraps" becomes "Shift_Tab_wraps".
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// Without a display: the caption and text on standard error, and the default button.
TEST(ConsoleBox, WithoutDisplayOrTerminalTakesTheDefault) {
    for (const MessageBoxButtons buttons : {B::Ok, B::AbortRetryIgnore}) {
        // A fresh TempDir per button set gives each child its own stderr file.
        TempDir dir;
        Child child([&] {
            // Without DISPLAY the box falls back to the console; standard input from /dev/null is
            // not a terminal, so no choice is asked.
            unsetenv("DISPLAY");
            const int in = open("/dev/null", O_RDONLY);
            const int err = open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT, 0600);
            dup2(in, STDIN_FILENO);
            dup2(err, STDERR_FILENO);
            // The result comes back as the exit status plus 10, so a result of 0 reads as "exit
            // 10" and cannot be confused with a plain exit 0.
            _exit(10 + static_cast<int>(showMessageBox("SDLError", "line one\nline two", buttons)));
        });
        int status = 0;
        ASSERT_TRUE(child.wait(sTimeout, status));
        EXPECT_EQ(describeStatus(status),
                  "exit " + std::to_string(10 + static_cast<int>(defaultButton(buttons))));
        // Caption, an empty line, then the text, each ending in a line feed.
        EXPECT_EQ(readFile(dir.file("stderr")), "SDLError\n\nline one\nline two\n");
    }
}

// Without a display but at a terminal: the choice is asked until a valid one is typed.
TEST(ConsoleBox, AtATerminalAsksForTheChoice) {
    const struct {
        MessageBoxButtons buttons;
        const char* typed;
        MessageBoxResult answer;
    } cases[] = {
        {B::AbortRetryIgnore, "x\nr\n", R::Retry},
        {B::AbortRetryIgnore, "Ignore\n", R::Ignore},
        {B::AbortRetryIgnore, "\n", R::Abort},
        {B::Ok, "\n", R::Ok},
    };
    for (const auto& c : cases) {
        int master = -1, slave = -1;
        // The child gets the pty's slave end as standard input and error, so it sees a terminal;
        // the parent types and reads through master.
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        Child child([&] {
            unsetenv("DISPLAY");
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDERR_FILENO);
            _exit(10 + static_cast<int>(showMessageBox("Assertion failed", "text", c.buttons)));
        });
        close(slave);
        const std::string typed = c.typed;
        // All input is written at once; the terminal holds it until the child reads each line.
        ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        // Drain the prompts so the child never blocks on a full terminal.
        char buffer[256];
        pollfd out{master, POLLIN, 0};
        // The loop stops once 2 s pass with no output or a read fails.
        while (poll(&out, 1, 2000) == 1 && read(master, buffer, sizeof buffer) > 0) {
        }
        int status = 0;
        ASSERT_TRUE(child.wait(sTimeout, status)) << c.typed;
        EXPECT_EQ(describeStatus(status), "exit " + std::to_string(10 + static_cast<int>(c.answer)))
            << c.typed;
        close(master);
    }
}

TEST(MessageBox, InstalledHandlerReceivesTheCallAndAnswers) {
    std::string seen;
    // The handler stands in for the box; buttons is sent as its integer value, which is 1 for
    // AbortRetryIgnore.
    setMessageBoxHandler(
        [&](const std::string& caption, const std::string& text, MessageBoxButtons buttons) {
            seen = caption + "|" + text + "|" + std::to_string(static_cast<int>(buttons));
            return R::Ignore;
        });
    EXPECT_EQ(showMessageBox("Assertion failed", "a\nb", B::AbortRetryIgnore), R::Ignore);
    EXPECT_EQ(seen, "Assertion failed|a\nb|1");
    // Removing the handler hands later tests back the real box.
    setMessageBoxHandler(nullptr);
}

} // namespace
