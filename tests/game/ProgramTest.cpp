// The real program, played through its window under Xvfb: a beam drawn with the mouse shows,
// Return clears it away, Escape ends the program; the log tells the game state's whole life, from
// "Creating Fulcrix" before the kernel starts to "Deleting physicssystem" after SDL has closed.
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <thread>

namespace {

// A 400 by 300 window: 20 / 3 pixels per world unit across, 5 up.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr double kTimeout = 30.0; // seconds; only a broken run waits this long
constexpr unsigned long kSky = 0x8080ff;

// Polls until pixel (px, py) of the window is (or, with equal false, is no longer) colour.
bool waitPixel(XDriver& x, XWindow window, int px, int py, unsigned long colour, bool equal) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeout);
    while ((x.pixel(window, px, py) == colour) != equal) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(GameProgram, ReturnClearsTheBeamAndTheLogTellsTheGamesLife) {
    TempDir dir;
    for (const char* name : {"beam.png", "spring.png", "spinner.png", "ground.png", "font.ttf"}) {
        writeFile(dir.file(name), readFile(std::string(FULCRIX_RUN_DIR) + "/" + name));
    }
    writeFile(dir.file("config.cfg"), "ScreenWidth: " + std::to_string(kWidth) +
                                          "\nScreenHeight: " + std::to_string(kHeight) +
                                          "\nFullscreen: 0\n");
    Child game([&] { execIn(dir.path(), FULCRIX_RUN_DIR "/fulcrix"); });

    XDriver x;
    ASSERT_TRUE(x.ok()) << "needs an X display with XTest";
    const XWindow window = x.waitFor("Fulcrix", kTimeout);
    ASSERT_NE(window, 0u) << "no window titled Fulcrix";
    const WindowBox box = x.box(window);
    // With no window manager the keys go to the window under the pointer: it stays inside.
    auto moveTo = [&](int px, int py) { x.moveTo(box.x + px, box.y + py); };

    // A beam from world (6, 20) to (15, 20), drawn in the build zone; then the pointer leaves
    // the zone so that the drawn cursor does not cover the probe.
    const int probeX = 70, probeY = 200; // world (10.5, 20)
    moveTo(300, 50);
    ASSERT_TRUE(waitPixel(x, window, 200, 125, kSky, true)) << "the first frame never showed";
    const unsigned long zone = x.pixel(window, probeX, probeY);
    moveTo(40, probeY);
    x.press(1);
    moveTo(100, probeY);
    x.release(1);
    moveTo(300, 50);
    ASSERT_TRUE(waitPixel(x, window, probeX, probeY, zone, false)) << "no beam drawn";

    // Return: the machine is gone and the empty build zone shows again.
    x.key(XK_Return);
    EXPECT_TRUE(waitPixel(x, window, probeX, probeY, zone, true)) << "Return left the beam";

    x.key(XK_Escape);
    int status = 0;
    ASSERT_TRUE(game.wait(kTimeout, status)) << "Escape did not end the program";
    EXPECT_EQ(describeStatus(status), "exit 0");

    // The game state is made before the kernel and destroyed at process exit, after it; the
    // ground is made once at start and again at the clear; nothing is logged per frame.
    std::vector<std::string> messages;
    for (const std::string& line : readLines(dir.file("log.txt"))) {
        messages.push_back(line.substr(line.find("] ") + 2));
    }
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Creating Fulcrix", "Reading config.cfg.", "Initializing SDL",
                  "Initializing main surface", "Loading Textures", "Loading Font",
                  "Creating Ground", "Creating Ground", "Freeing main surface.", "Closing SDL.",
                  "Destroying Fulcrix", "Deleting font", "Deleting physicssystem"}));
}

} // namespace
