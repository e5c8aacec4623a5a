// The levels in the real program, under Xvfb: the HUD names the level in play, PageDown steps to
// the next level and PageUp back, each time the name read off the screen by OCR; the level last
// played is kept for the next start.
#include "RunFiles.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace WindowShot;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The level line ("Level N: NAME", world x 0 to 36 at y 42) as tesseract reads it: cut out,
// enlarged, and turned into black text on white (the text is white over the sky).
std::string readLevelLine(const std::string& shotPath, const std::string& dir) {
    const std::string cut = dir + "/level.png";
    // World y 41.4 to 43.9 in a 1024 by 768 window: rows 206 to 238.
    const std::string crop = "614x32+0+206";
    if (std::system(("convert " + shotPath + " -crop " + crop +
                     " +repage -colorspace Gray -resize 300% -threshold 85% -negate " + cut)
                        .c_str()) != 0) {
        return "";
    }
    return output("tesseract " + cut + " stdout --psm 7 2>/dev/null");
}

TEST(LevelPlay, PageDownAndPageUpSwitchTheNamedLevel) {
    TempDir dir;
    prepareRunFiles(dir, kWidth, kHeight);
    std::filesystem::copy(std::string(FULCRIX_RUN_DIR) + "/levels", dir.file("levels"));
    const std::string shotPath = dir.file("shot.ppm");

    const struct Step {
        const char* key; // pressed before reading; null: the first frame
        const char* expected;
    } steps[] = {
        {nullptr, "Level 1: Up the ramp"},
        {"Next", "Level 2: Mind the gap"},
        {"Next", "Level 3: The step"},
        {"Prior", "Level 2: Mind the gap"},
    };
    {
        Child game([&] { execIn(dir.path(), FULCRIX_RUN_DIR "/fulcrix"); });
        std::string window =
            output("timeout 30 xdotool search --sync --onlyvisible --name '^Fulcrix$'");
        window = window.substr(0, window.find('\n'));
        ASSERT_FALSE(window.empty()) << "no window called Fulcrix";
        for (const Step& step : steps) {
            SCOPED_TRACE(step.expected);
            if (step.key) {
                ASSERT_EQ(std::system((std::string("xdotool key ") + step.key).c_str()), 0);
            }
            std::string line;
            EXPECT_TRUE(waitUntil(
                [&] {
                    screenshot(window, shotPath);
                    line = readLevelLine(shotPath, dir.path());
                    return line.find(step.expected) != std::string::npos;
                },
                20))
                << "the level line reads: " << line;
        }
        ASSERT_EQ(std::system("xdotool key Escape"), 0);
        int status = 0;
        ASSERT_TRUE(game.wait(20, status)) << "the program did not end after Escape";
        EXPECT_EQ(describeStatus(status), "exit 0");
    }
    EXPECT_NE(readFile(dir.file("progress.txt")).find("\nlevel 2\n"), std::string::npos);
}

} // namespace
