// The real program, played under Xvfb as a person would: it opens its window, a beam is drawn
// with the mouse, the status line shows its weight (read off the screen by OCR), Space starts
// the simulation and the scene changes, Escape ends the program with status 0.
//
// Input goes through xdotool, screenshots through ImageMagick's import, text through tesseract.
#include "RunFiles.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WindowShot;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The status line as tesseract reads it: cut out of the screenshot, enlarged, and turned into
// black text on white (the text is white, the floor behind it is not). Tesseract reads 0 as O at
// times; this text has no letter O.
std::string readStatusLine(const std::string& shotPath, const std::string& dir) {
    const std::string cut = dir + "/status.png";
    // World x 6.5 to 40 and y 3 to 7 in a 1024 by 768 window.
    const std::string crop = "573x52+111+678";
    if (std::system(("convert " + shotPath + " -crop " + crop +
                     " +repage -colorspace Gray -resize 300% -threshold 85% -negate " + cut)
                        .c_str()) != 0) {
        return "";
    }
    std::string text = output("tesseract " + cut + " stdout --psm 7 2>/dev/null");
    for (char& c : text) {
        c = (c == 'O') ? '0' : c;
    }
    return text;
}

TEST(Play, DrawABeamRunAndQuit) {
    TempDir dir;
    prepareRunFiles(dir, kWidth, kHeight);
    const std::string shotPath = dir.file("shot.ppm");
    Child game([&] { execIn(dir.path(), FULCRIX_RUN_DIR "/fulcrix"); });

    // The window, once it shows the sky.
    std::string window =
        output("timeout 30 xdotool search --sync --onlyvisible --name '^Fulcrix$'");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window called Fulcrix";
    Shot shot;
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screenshot(window, shotPath);
            return shot.width == kWidth && shot.at(30, 20) == kSky;
        },
        30))
        << "the first frame never showed";
    const unsigned long buildZone = shot.at(4, 25);
    EXPECT_NE(buildZone, kSky) << "the build zone shows while editing";

    // A beam from (7.5, 20) to (15, 20): window pixels (128, 512) to (256, 512). Length 7.5.
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window +
                           " 128 512 mousedown 1 mousemove --window " + window +
                           " 192 512 mousemove --window " + window + " 256 512 mouseup 1")
                              .c_str()),
              0);
    std::string status;
    EXPECT_TRUE(waitUntil(
        [&] {
            screenshot(window, shotPath);
            status = readStatusLine(shotPath, dir.path());
            return status.find("Weight: 7.5kg, cost: 0.") != std::string::npos;
        },
        20))
        << "the status line reads: " << status;
    const Shot built = screenshot(window, shotPath);
    const unsigned long beamBody = built.at(11, 20);
    EXPECT_NE(beamBody, buildZone) << "the beam shows where it was drawn";

    // Space: the run starts, the build zone goes, the beam falls away from where it was.
    ASSERT_EQ(std::system("xdotool key space"), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = screenshot(window, shotPath);
            return shot.at(4, 25) == kSky && shot.at(11, 20) == kSky;
        },
        20))
        << "the scene did not change after Space";

    // Escape ends the program normally.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    int status_ = 0;
    ASSERT_TRUE(game.wait(20, status_)) << "the program did not end after Escape";
    EXPECT_EQ(describeStatus(status_), "exit 0");
}

} // namespace
