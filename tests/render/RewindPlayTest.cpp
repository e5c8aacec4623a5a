// R in the real program, played under Xvfb as a person would:
// - a machine is drawn, started and left to fall; R brings it back, and the build zone shows the
//   very pixels it showed before the start;
// - the score banner of a windowed run of a machine file is the score that fulcrix --score prints
//   for the same file (read off the screen by OCR).
//
// Input goes through xdotool, screenshots through ImageMagick's import, text through tesseract.
#include "RunFiles.h"
#include "WindowShot.h"
#include "support/MachineFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WindowShot;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The game in a run directory of its own, its window found and showing its first frame.
struct Game {
    explicit Game(const std::string& machineFile = "") {
        prepareRunFiles(dir, kWidth, kHeight);
        if (!machineFile.empty()) {
            writeFile(dir.file("machine.txt"), machineFile);
        }
        shotPath = dir.file("shot.ppm");
        child = std::make_unique<Child>([this] { execIn(dir.path(), FULCRIX_RUN_DIR "/fulcrix"); });
        window = output("timeout 30 xdotool search --sync --onlyvisible --name '^Fulcrix$'");
        window = window.substr(0, window.find('\n'));
    }
    ~Game() {
        if (child) {
            if (std::system("xdotool key Escape") == 0) {
                int status = 0;
                child->wait(20, status);
            }
        }
    }

    bool firstFrame() {
        return !window.empty() && waitUntil(
                                      [&] {
                                          const Shot s = shot();
                                          return s.width == kWidth && s.at(30, 20) == kSky;
                                      },
                                      30);
    }
    Shot shot() { return screenshot(window, shotPath); }
    // The pointer at a world point, inside the window (focus follows the pointer).
    std::string at(float x, float y) const {
        return " mousemove --window " + window + " " + std::to_string(int(x * kWidth / 60)) + " " +
               std::to_string(int(kHeight - y * kHeight / 60));
    }
    bool xdotool(const std::string& arguments) const {
        return std::system(("xdotool" + arguments).c_str()) == 0;
    }
    // Waits until two screenshots a few frames apart show the same region.
    std::vector<unsigned char> steadyRegion(float x0, float y0, float x1, float y1) {
        std::vector<unsigned char> last;
        std::vector<unsigned char> now;
        waitUntil(
            [&] {
                last = now;
                now = shot().region(x0, y0, x1, y1);
                return !now.empty() && now == last;
            },
            20);
        return now;
    }

    TempDir dir;
    std::string shotPath;
    std::unique_ptr<Child> child;
    std::string window;
};

// The build zone, x from 2 to 18 and y from 3 to 30.
constexpr float kZone[4] = {2, 3, 18, 30};

TEST(RewindPlay, RBringsBackTheMachineAndTheBuildZoneShowsTheSamePixels) {
    Game game;
    ASSERT_TRUE(game.firstFrame()) << "the first frame never showed";

    // Two beams, a spring between them, an engine; then the pointer leaves the zone (the game
    // draws its own pointer) but stays in the window.
    ASSERT_TRUE(game.xdotool(game.at(4, 12) + " mousedown 1" + game.at(10, 12) + game.at(16, 12) +
                             " mouseup 1"));
    ASSERT_TRUE(game.xdotool(game.at(5, 20) + " mousedown 1" + game.at(10, 21) + game.at(14, 22) +
                             " mouseup 1"));
    ASSERT_TRUE(game.xdotool(game.at(10, 12) + " mousedown 3" + game.at(10, 16) + game.at(10, 21) +
                             " mouseup 3"));
    ASSERT_TRUE(game.xdotool(game.at(7, 12) + " key b"));
    ASSERT_TRUE(game.xdotool(game.at(40, 45)));
    const std::vector<unsigned char> before =
        game.steadyRegion(kZone[0], kZone[1], kZone[2], kZone[3]);
    ASSERT_FALSE(before.empty());
    const Shot built = game.shot();
    ASSERT_NE(built.at(10, 12), built.at(4, 25)) << "the first beam shows";
    // A point on the second beam's left end, clear of the spring: the machine falls away from it.
    const float onBeam[2] = {6, 20.2f};
    ASSERT_NE(built.at(onBeam[0], onBeam[1]), built.at(4, 25)) << "the second beam shows";

    // The run: the zone goes, the machine falls.
    ASSERT_TRUE(game.xdotool(" key space"));
    EXPECT_TRUE(waitUntil([&] { return game.shot().at(4, 25) == kSky; }, 20))
        << "the build zone did not go at the start";
    EXPECT_TRUE(waitUntil([&] { return game.shot().at(onBeam[0], onBeam[1]) == kSky; }, 20))
        << "the machine did not fall";

    // R: the machine as it was at the start, in Editing: the same pixels in the build zone,
    // the status line with the same weight and cost among them.
    ASSERT_TRUE(game.xdotool(" key r"));
    EXPECT_TRUE(waitUntil(
        [&] { return game.shot().region(kZone[0], kZone[1], kZone[2], kZone[3]) == before; }, 20))
        << "the build zone after R differs from the build zone before the start";

    // The machine was kept in the run directory at the start.
    EXPECT_EQ(readFile(game.dir.file("machine.txt")).substr(0, 18), "Fulcrix machine 1\n");
}

// The banner as tesseract reads it: cut out of the screenshot (world x 5 to 55, y 27 to 31),
// enlarged, turned into black text on white.
std::string readBanner(const Game& game) {
    const std::string cut = game.dir.file("banner.png");
    const int x0 = 5 * kWidth / 60, x1 = 55 * kWidth / 60;
    const int y0 = kHeight - 31 * kHeight / 60, y1 = kHeight - 27 * kHeight / 60;
    const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
                             std::to_string(x0) + "+" + std::to_string(y0);
    if (std::system(("convert " + game.shotPath + " -crop " + crop +
                     " +repage -colorspace Gray -resize 300% -threshold 85% -negate " + cut)
                        .c_str()) != 0) {
        return "";
    }
    std::string text = output("tesseract " + cut + " stdout --psm 7 2>/dev/null");
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\n') {
            kept += c == 'O' ? '0' : c;
        }
    }
    return kept;
}

TEST(RewindPlay, TheBannerOfAWindowedRunIsTheScoreOfFulcrixScore) {
    Game game(kFallingIntoGoal);
    const std::string scored =
        output("cd '" + game.dir.path() +
               "' && env -u DISPLAY " FULCRIX_RUN_DIR "/fulcrix --score machine.txt");
    ASSERT_EQ(scored.substr(0, scored.find('\n')), "Score: 125.641");

    ASSERT_TRUE(game.firstFrame()) << "the first frame never showed";
    ASSERT_TRUE(game.xdotool(game.at(40, 45) + " key r"));
    ASSERT_TRUE(waitUntil([&] { return game.shot().at(49, 33) != kSky; }, 20))
        << "R did not bring the file's machine";
    ASSERT_TRUE(game.xdotool(" key space"));
    std::string banner;
    EXPECT_TRUE(waitUntil(
        [&] {
            game.shot();
            banner = readBanner(game);
            return banner.find("Score:") != std::string::npos;
        },
        30))
        << "no banner; read: " << banner;
    EXPECT_EQ(banner, "Score:125.641--PressReturntorestart!");
    EXPECT_EQ(banner.substr(0, banner.find("--")), "Score:125.641");
}

} // namespace
