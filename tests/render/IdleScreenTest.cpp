// The real program, paused, under Xvfb: it draws no frame while nothing changes (its buffer swaps
// are counted by a library preloaded into it, SwapCounter.cpp), and still
// - the screen goes on showing the game;
// - a window that covered it and went away leaves the game on the screen, not a hole;
// - a mouse move and a key show at once (the frame that takes them draws them: see the kernel's
//   frame drawing test), and the screen comes back to the very same pixels.
//
// Input goes through xdotool, screenshots through ImageMagick's import; the covering window is
// made with Xlib.
#include "RunFiles.h"
#include "WindowShot.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WindowShot;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Paused with nothing done for this long, seconds, the program draws at most this many frames:
// none but what the screenshots' own traffic may ask of it. A program that drew every frame would
// draw about 60 a second.
constexpr int kIdleSeconds = 3;
constexpr long kMostIdleFrames = 2;

struct Game {
    Game() {
        prepareRunFiles(dir, kWidth, kHeight);
        shotPath = dir.file("shot.ppm");
        swapCount = dir.file("swaps");
        child = std::make_unique<Child>([this] {
            setenv("LD_PRELOAD", FULCRIX_SWAP_COUNTER, 1);
            setenv("FULCRIX_SWAP_COUNT", swapCount.c_str(), 1);
            // AddressSanitizer's run-time must otherwise be the first library loaded.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            execIn(dir.path(), FULCRIX_RUN_DIR "/fulcrix");
        });
        window = output("timeout 30 xdotool search --sync --onlyvisible --name '^Fulcrix$'");
        window = window.substr(0, window.find('\n'));
    }
    ~Game() {
        if (child && std::system("xdotool key Escape") == 0) {
            int status = 0;
            child->wait(20, status);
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
    // The frames drawn so far: buffer swaps.
    long swaps() const {
        const std::string text = readFile(swapCount);
        return text.empty() ? -1 : std::stol(text);
    }
    std::vector<unsigned char> pixels() { return shot().rgb; }
    // The pointer at a world point, inside the window (focus follows the pointer).
    bool pointAt(float x, float y) const {
        return std::system(("xdotool mousemove --window " + window + " " +
                            std::to_string(int(x * kWidth / 60)) + " " +
                            std::to_string(int(kHeight - y * kHeight / 60)))
                               .c_str()) == 0;
    }
    // Waits until two screenshots in a row agree, and returns that picture.
    std::vector<unsigned char> steadyPixels() {
        std::vector<unsigned char> last;
        std::vector<unsigned char> now;
        waitUntil(
            [&] {
                last = now;
                now = pixels();
                return !now.empty() && now == last;
            },
            20);
        return now;
    }

    TempDir dir;
    std::string shotPath;
    std::string swapCount;
    std::unique_ptr<Child> child;
    std::string window;
};

// A plain black window over the game's, for as long as it lives.
class Cover {
public:
    Cover(XDriver& x, const WindowBox& box) : mDisplay(x.display()) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(mDisplay, DefaultScreen(mDisplay));
        mWindow =
            XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), box.x, box.y, unsigned(box.width),
                          unsigned(box.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    ~Cover() {
        XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay;
    Window mWindow;
};

TEST(IdleScreen, PausedScreenStaysTheGameAndInputShowsAtOnce) {
    XDriver x;
    ASSERT_TRUE(x.ok()) << "needs an X display";
    Game game;
    ASSERT_TRUE(game.firstFrame()) << "the first frame never showed";

    // Paused, nothing built, the pointer in the sky: the picture settles and stays.
    ASSERT_TRUE(game.pointAt(30, 42));
    const std::vector<unsigned char> idle = game.steadyPixels();
    ASSERT_FALSE(idle.empty());
    const long swapsBefore = game.swaps();
    ASSERT_GT(swapsBefore, 0) << "no frame counted";
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    EXPECT_EQ(game.pixels(), idle) << "the paused screen changed with nothing done";
    EXPECT_LE(game.swaps() - swapsBefore, kMostIdleFrames)
        << "frames drawn over " << kIdleSeconds << " s with nothing changing";

    // Covered and uncovered: the game again, pixel for pixel.
    {
        const Cover cover(x, x.box(std::stoul(game.window)));
        EXPECT_TRUE(waitUntil([&] { return game.shot().at(30, 20) == 0x000000; }, 10))
            << "the covering window never showed";
    }
    EXPECT_TRUE(waitUntil([&] { return game.pixels() == idle; }, 10))
        << "the uncovered window does not show the game";

    // A mouse move shows, and moving back brings back the same pixels.
    const long swapsBeforeMove = game.swaps();
    ASSERT_TRUE(game.pointAt(45, 42));
    EXPECT_TRUE(waitUntil([&] { return game.pixels() != idle; }, 10))
        << "the pointer's arrow did not move";
    EXPECT_GT(game.swaps(), swapsBeforeMove) << "the frame that showed the move was not counted";
    ASSERT_TRUE(game.pointAt(30, 42));
    EXPECT_TRUE(waitUntil([&] { return game.pixels() == idle; }, 10))
        << "the arrow did not come back";

    // A key shows: Space with nothing built wins at once and the score banner shows; Return
    // clears the world, back to the same pixels.
    ASSERT_EQ(std::system("xdotool key space"), 0);
    EXPECT_TRUE(waitUntil([&] { return game.pixels() != idle; }, 10))
        << "the score banner did not show";
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    EXPECT_TRUE(waitUntil([&] { return game.pixels() == idle; }, 10))
        << "the cleared world does not show as it did";
}

} // namespace
