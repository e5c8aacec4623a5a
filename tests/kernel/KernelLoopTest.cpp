// The kernel's main loop on a real SDL window, driven by a state that records every call.
#include "kernel/AppState.h"
#include "kernel/FramePacing.h"
#include "kernel/FrameTime.h"
#include "kernel/MessageBox.h"
#include "kernel/SDLKernel.h"
#include "support/SdlLibrary.h"
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

const int sWidth = 160;
const int sHeight = 120;
// The test display of with-xvfb.
const int sDesktopWidth = 1280;
const int sDesktopHeight = 1024;

class Recorder : public AppState {
public:
    std::vector<std::string> calls;
    std::vector<float> dts;
    std::function<void(SDLKernel*)> onInit;
    std::function<void(SDLKernel*, int frame)> onUpdate;
    SDLKernel* expected = nullptr;

    void init(SDLKernel* k) override {
        record(k, "init");
        if (onInit) {
            onInit(k);
        }
    }
    void update(SDLKernel* k, float dt) override {
        record(k, "update");
        dts.push_back(dt);
        if (onUpdate) {
            onUpdate(k, static_cast<int>(dts.size()));
        }
    }
    void render(SDLKernel* k) override { record(k, "render"); }
    void cleanup(SDLKernel* k) override { record(k, "cleanup"); }
    void keyDown(SDLKernel* k, int key) override { record(k, "keyDown " + std::to_string(key)); }
    void keyUp(SDLKernel* k, int key) override { record(k, "keyUp " + std::to_string(key)); }
    void mouseMotion(SDLKernel* k, unsigned x, unsigned y, int xrel, int yrel) override {
        record(k, "motion " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(xrel) + " " + std::to_string(yrel));
    }
    void mouseButtonDown(SDLKernel* k, unsigned button, unsigned x, unsigned y) override {
        record(k, "down " + std::to_string(button) + " " + std::to_string(x) + " " +
                      std::to_string(y));
    }
    void mouseButtonUp(SDLKernel* k, unsigned button, unsigned x, unsigned y) override {
        record(k,
               "up " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void resized(SDLKernel* k) override {
        record(k, "resized " + std::to_string(k->getScreenWidth()) + " " +
                      std::to_string(k->getScreenHeight()));
    }

private:
    void record(SDLKernel* k, const std::string& call) {
        EXPECT_EQ(k, expected) << call << " did not receive the calling kernel";
        calls.push_back(call);
    }
};

// Every kernel of this suite reads its config.cfg from one temporary working directory.
class KernelLoop : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The pointer rests in the screen's far corner, off every window of the suite but the
        // desktop-sized one, so the window system adds no pointer events of its own: sdl12-compat
        // centres its window, where the display's pointer starts.
        XDriver x;
        ASSERT_TRUE(x.ok()) << "needs an X display with XTest";
        x.moveTo(sDesktopWidth - 1, sDesktopHeight - 1);
        sDir = new TempDir;
        writeSizeConfig();
        ASSERT_EQ(chdir(sDir->path().c_str()), 0);
    }
    static void TearDownTestSuite() {
        (void)!chdir("/");
        delete sDir;
    }

    // The suite's window: sWidth by sHeight.
    static void writeSizeConfig() {
        writeFile(sDir->file("config.cfg"), "ScreenWidth: " + std::to_string(sWidth) +
                                                "\nScreenHeight: " + std::to_string(sHeight) +
                                                "\nFullscreen: 0\n");
    }

    // One kernel's life, as the entry point leads it.
    void runKernel(Recorder& state) {
        SDLKernel* kernel = new SDLKernel(&state);
        state.expected = kernel;
        kernel->run();
        delete kernel;
    }

    static TempDir* sDir;
};
TempDir* KernelLoop::sDir = nullptr;

// Empties SDL's queue of what the window system sent so far, so the test's events come first.
void drainQueue() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}
SDL_Event key(Uint8 type, int sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}
SDL_Event button(Uint8 type, Uint8 number, Uint16 x, Uint16 y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = number;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event motion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}
SDL_Event resize(int w, int h) {
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    return e;
}
SDL_Event plain(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The events of a frame reach the state in queue order with their arguments; a new size (which
// only the browser's page sends) is the kernel's before the state hears of it; a quit among them
// is not passed on, the events after it still are, and that frame is completed.
TEST_F(KernelLoop, DispatchesInQueueOrderAndAQuitCompletesItsFrame) {
    Recorder state;
    state.onInit = [](SDLKernel* kernel) {
        EXPECT_EQ(kernel->getScreenWidth(), sWidth);
        EXPECT_EQ(kernel->getScreenHeight(), sHeight);
        EXPECT_EQ(SDL_GetVideoSurface()->w, sWidth);
        EXPECT_EQ(SDL_GetVideoSurface()->h, sHeight);
        drainQueue();
        push(key(SDL_KEYDOWN, SDLK_a));
        push(key(SDL_KEYUP, SDLK_a));
        push(key(SDL_KEYDOWN, SDLK_UP));
        push(key(SDL_KEYUP, SDLK_UP));
        push(motion(65535, 7, -32768, 32767));
        push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 1, 2));
        push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, 1, 2));
        push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 3, 4));
        push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 3, 4));
        push(plain(SDL_ACTIVEEVENT));
        push(plain(SDL_VIDEOEXPOSE));
        push(plain(SDL_USEREVENT));
        push(resize(320, 200));
        push(plain(SDL_QUIT));
        push(key(SDL_KEYDOWN, SDLK_RETURN));
        push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 159, 119));
    };
    runKernel(state);
    EXPECT_EQ(state.calls, (std::vector<std::string>{
                               "init", "keyDown 97", "keyUp 97", "keyDown 273", "keyUp 273",
                               "motion 65535 7 -32768 32767", "down 4 1 2", "up 4 1 2",
                               "down 5 3 4", "up 5 3 4", "resized 320 200", "keyDown 13",
                               "down 3 159 119", "update", "render", "cleanup"}));
}

TEST_F(KernelLoop, QuitFromUpdateEndsAfterThatFrame) {
    Recorder state;
    state.onUpdate = [](SDLKernel* kernel, int frame) {
        if (frame == 3) {
            kernel->quit();
        }
    };
    runKernel(state);
    EXPECT_EQ(state.calls, (std::vector<std::string>{"init", "update", "render", "update", "render",
                                                     "update", "render", "cleanup"}));
}

TEST_F(KernelLoop, QuitDuringInitRunsNoFrame) {
    Recorder state;
    state.onInit = [](SDLKernel* kernel) { kernel->quit(); };
    runKernel(state);
    EXPECT_EQ(state.calls, (std::vector<std::string>{"init", "cleanup"}));
}

// The first frame counts from the end of init, so a slow init is not a long first frame, and
// each frame counts from the one before: together the frame times span no more than passed from
// the end of init to the last update.
TEST_F(KernelLoop, FrameTimesStartAfterInit) {
    const float sSlowInit = 1.0f; // seconds
    // seconds: the two tick readings that bound the span are cut to whole milliseconds
    const float sTickTolerance = 0.002f;
    Recorder state;
    std::chrono::steady_clock::time_point initEnd, lastUpdate;
    state.onInit = [&](SDLKernel*) {
        std::this_thread::sleep_for(std::chrono::duration<float>(sSlowInit));
        initEnd = std::chrono::steady_clock::now();
    };
    state.onUpdate = [&](SDLKernel* kernel, int frame) {
        lastUpdate = std::chrono::steady_clock::now();
        if (frame == 5) {
            kernel->quit();
        }
    };
    runKernel(state);
    ASSERT_EQ(state.dts.size(), 5u);
    EXPECT_LT(state.dts[0], sSlowInit);
    float total = 0.0f;
    for (float dt : state.dts) {
        total += dt;
    }
    EXPECT_LE(total, std::chrono::duration<float>(lastUpdate - initEnd).count() + sTickTolerance);
}

// Under Xvfb the swap never waits, so the loop paces the frames itself: a frame's slot lasts at
// least 1/60 s, and update gets the time that was measured, the sleep included, never more than
// passed between two updates. The exact sleeps are the pacing functions' (FramePacing tables);
// this live run checks that the loop uses them once per frame on a real window. On a loaded
// machine a frame may be held long enough to count as held by a display and skip its sleep: only
// the frames the kernel did not count as held are judged, by their median, since one may still
// be preempted; and a frame's measure may exceed the time between its updates by a few
// milliseconds, far below the 16 ms of a sleep counted twice.
TEST_F(KernelLoop, FramesArePacedAndUpdateGetsTheMeasuredTime) {
    const int sFrames = 12;
    const float sFramePeriod = 1.0f / 60.0f; // seconds
    // seconds: cutting the readings to whole milliseconds takes off or adds at most one, and SDL's
    // clock and the test's may round apart by another
    const float sTickTolerance = 0.002f;
    // seconds: the test's thread may be preempted between the kernel's reading and its own
    const float sPreemption = 0.004f;
    Recorder state;
    std::vector<std::chrono::steady_clock::time_point> updates;
    std::vector<bool> held; // whether the frame that the update's time measures was held
    state.onUpdate = [&](SDLKernel* kernel, int frame) {
        updates.push_back(std::chrono::steady_clock::now());
        held.push_back(kernel->lastFrameHeld());
        if (frame == sFrames) {
            kernel->quit();
        }
    };
    runKernel(state);
    ASSERT_EQ(state.dts.size(), static_cast<std::size_t>(sFrames));
    std::vector<float> paced;
    for (int i = 1; i < sFrames; ++i) {
        const float between = std::chrono::duration<float>(updates[i] - updates[i - 1]).count();
        EXPECT_LE(state.dts[i], between + sTickTolerance + sPreemption) << "frame " << i;
        if (!held[i]) {
            paced.push_back(state.dts[i]);
        }
    }
    if (paced.size() < 3) {
        GTEST_SKIP() << "the machine is so loaded that " << sFrames - 1 - paced.size() << " of "
                     << sFrames - 1 << " frames counted as held by the display";
    }
    std::sort(paced.begin(), paced.end());
    const float median = paced[paced.size() / 2];
    // At least one slot, and well short of two (a frame that sleeps its slot twice).
    EXPECT_GE(median, sFramePeriod - sTickTolerance);
    EXPECT_LT(median, 1.5f * sFramePeriod);
}

// A side of 0 is opened at the desktop's size (the test display's 1280 by 1024), and the kernel
// reports the size it opened, so the game never maps the pointer through a size of 0.
TEST_F(KernelLoop, ZeroSizeGivesTheDesktopSizeAndReportsIt) {
    const struct {
        const char* config;
        int width, height;
    } cases[] = {
        {"ScreenWidth: 0\nScreenHeight: 0\nFullscreen: 0\n", sDesktopWidth, sDesktopHeight},
        {"ScreenWidth: 0\nScreenHeight: 100\nFullscreen: 0\n", sDesktopWidth, 100},
    };
    for (const auto& c : cases) {
        writeFile(sDir->file("config.cfg"), c.config);
        Recorder state;
        state.onInit = [&](SDLKernel* kernel) {
            EXPECT_EQ(kernel->getScreenWidth(), c.width) << c.config;
            EXPECT_EQ(kernel->getScreenHeight(), c.height) << c.config;
            EXPECT_EQ(SDL_GetVideoSurface()->w, c.width) << c.config;
            EXPECT_EQ(SDL_GetVideoSurface()->h, c.height) << c.config;
            kernel->quit();
        };
        runKernel(state);
    }
    writeSizeConfig();
}

// A size that SDL refuses, or that not both SDL 1.2 libraries can open, ends the program with the
// "SDLError" box and its reason, the same words on both libraries. Each case runs in a child, whose
// box goes to a handler that writes it down; the child then aborts.
TEST_F(KernelLoop, ARefusedSizeShowsTheSDLErrorBoxWithItsReason) {
    const struct {
        const char* width;
        const char* height;
        const char* reason;
    } cases[] = {
        {"-300", "300", "Invalid width or height"},
        {"400", "-2147483648", "Invalid width or height"},
        {"16384", "300", "A window side is at most 16383 pixels"},
        {"400", "65536", "A window side is at most 16383 pixels"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.width) + " by " + c.height;
        TempDir caseDir;
        writeFile(caseDir.file("config.cfg"), std::string("ScreenWidth: ") + c.width +
                                                  "\nScreenHeight: " + c.height +
                                                  "\nFullscreen: 0\n");
        const std::string boxes = caseDir.file("boxes");
        Child child([&] {
            if (chdir(caseDir.path().c_str()) != 0) {
                _exit(4);
            }
            setMessageBoxHandler(
                [&](const std::string& caption, const std::string& text, MessageBoxButtons) {
                    writeFile(boxes, caption + "\n" + text + "\n");
                    return MessageBoxResult::Ok;
                });
            Recorder state;
            SDLKernel kernel(&state);
            _exit(5); // the kernel opened a window
        });
        int status = 0;
        ASSERT_TRUE(child.wait(30, status)) << what;
        EXPECT_EQ(describeStatus(status), "signal " + std::to_string(SIGABRT)) << what;
        EXPECT_EQ(readFile(boxes),
                  std::string("SDLError\nError! Couldn't initialize screen.") + c.reason + "\n")
            << what;
    }
}

// The run's SDL 1.2 library is the one its registration asked for: the classic one, or
// sdl12-compat picked through the loader's search path.
TEST(SdlLibrary, IsTheOneTheRunAskedFor) {
    const std::string expected = expectedSdlDirectory();
    if (expected.empty()) {
        GTEST_SKIP() << "the run names no SDL library (FULCRIX_TEST_SDL_DIR)";
    }
    EXPECT_EQ(loadedSdlDirectory(getpid()), expected);
}

TEST(FrameTime, UnsignedMillisecondDifferenceInSeconds) {
    const struct {
        std::uint32_t now, last;
        float seconds;
    } cases[] = {
        {1000, 1000, 0.0f},       // a frame under a millisecond
        {1001, 1000, 0.001f},     // the resolution
        {2500, 1000, 1.5f},       //
        {5, 0xFFFFFFFBu, 0.01f},  // the tick count wrapped between the readings
        {0, 0xFFFFFFFFu, 0.001f}, //
        {0xFFFFFFFFu, 0, 4294967.295f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameSeconds(c.now, c.last), c.seconds) << c.now << " - " << c.last;
    }
}

// After the swap the loop sleeps out the rest of the frame's 1/60 s slot, unless the display held
// this frame and the one before (it paces the loop, at 60, 120 or 144 frames a second) or the
// frame has used its slot up.
TEST(FramePacing, SleepsOutTheSlotUnlessTheDisplayPacesTheLoop) {
    const struct {
        const char* what;
        float frame; // seconds, events to the end of the swap
        bool held, heldBefore;
        float sleep; // seconds
    } cases[] = {
        {"a swap that never waits (Xvfb)", 0.004f, false, false, 1.0f / 60.0f - 0.004f},
        {"one held frame alone", 0.004f, true, false, 1.0f / 60.0f - 0.004f},
        {"the frame after one held frame", 0.004f, false, true, 1.0f / 60.0f - 0.004f},
        {"a 144 Hz display", 0.0069f, true, true, 0.0f},
        {"a 120 Hz display", 0.0083f, true, true, 0.0f},
        {"a 60 Hz display", 0.0166f, true, true, 0.0f},
        {"a frame of no time", 0.0f, false, false, 1.0f / 60.0f},
        {"a frame as long as its slot", 1.0f / 60.0f, false, false, 0.0f},
        {"a slow frame", 0.040f, false, false, 0.0f},
        {"a slow frame, held", 0.040f, true, true, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(pacingSleep(c.frame, c.held, c.heldBefore), c.sleep) << c.what;
    }
}

// The display held a frame's drawing and swap when the process spent 2 ms or more of their wall
// time on no processor; a software rasteriser and a copy to the X server keep it busy.
TEST(FramePacing, HeldWhenTheProcessWaitedTwoMilliseconds) {
    const struct {
        const char* what;
        float wall, processor; // seconds
        bool held;
    } cases[] = {
        {"a 144 Hz display's wait", 0.0069f, 0.0005f, true},
        {"a 240 Hz display's wait", 0.0042f, 0.0010f, true},
        {"2.1 ms on no processor", 0.0030f, 0.0009f, true},
        {"1.9 ms on no processor", 0.0030f, 0.0011f, false},
        {"llvmpipe at 1024x768, its threads busier than the wall", 0.0046f, 0.0057f, false},
        {"a small window copied to Xvfb", 0.0013f, 0.0012f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(heldByDisplay(c.wall, c.processor), c.held) << c.what;
    }
}

} // namespace
