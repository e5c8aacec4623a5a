// Which frames the kernel draws: a frame in which nothing on the screen can have changed runs its
// events and update but no render and no swap; an event or a state that changed draws that very
// frame, after its update.
#include "kernel/FrameDrawing.h"
#include "kernel/AppState.h"
#include "kernel/SDLKernel.h"
#include "support/TestProcess.h"
#include "support/XDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(FrameDrawing, DrawsTheFirstFrameAndAnyFrameWithNews) {
    const struct {
        bool first, events, stateChanged, drawn;
    } cases[] = {
        {true, false, false, true},   {false, true, false, true}, {false, false, true, true},
        {false, false, false, false}, {true, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameNeedsDrawing(c.first, c.events, c.stateChanged), c.drawn)
            << "first " << c.first << ", events " << c.events << ", changed " << c.stateChanged;
    }
}

// A state that needs drawing only in the frames it is told to, and that pushes events from its
// update of given frames, which the next frame takes. It records each call with its frame.
class QuietState : public AppState {
public:
    int lastFrame = 0;
    std::set<int> changesIn;                 // frames whose update changed what is drawn
    std::vector<std::pair<int, Uint8>> push; // (frame, event type) pushed from that update
    std::vector<std::string> calls;

    void update(SDLKernel* kernel, float) override {
        ++mFrame;
        calls.push_back("update " + std::to_string(mFrame));
        for (const auto& [frame, type] : push) {
            if (frame == mFrame) {
                SDL_Event event{};
                event.type = type;
                if (type == SDL_KEYDOWN) {
                    event.key.keysym.sym = SDLK_g;
                }
                SDL_PushEvent(&event);
            }
        }
        if (mFrame == lastFrame) {
            kernel->quit();
        }
    }
    void render(SDLKernel*) override { calls.push_back("render " + std::to_string(mFrame)); }
    void keyDown(SDLKernel*, int key) override {
        calls.push_back("keyDown " + std::to_string(key) + " " + std::to_string(mFrame + 1));
    }
    bool needsDrawing() const override { return changesIn.count(mFrame) > 0; }

private:
    int mFrame = 0;
};

// Every call of frames from..to, in order.
std::vector<std::string> callsOf(const std::vector<std::string>& calls, int from, int to) {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
        const int frame = std::stoi(call.substr(call.rfind(' ') + 1));
        if (frame >= from && frame <= to) {
            kept.push_back(call);
        }
    }
    return kept;
}

// On a real window: the first frame is drawn; quiet frames are not; a key, an expose and a change
// of the state's each draw the frame that brings them, after its update. The frames before 10
// are left to the window system's own events (the window's mapping, its first expose).
TEST(FrameDrawing, QuietFramesAreNotDrawnAndNewsDrawsItsOwnFrame) {
    XDriver x;
    ASSERT_TRUE(x.ok()) << "needs an X display";
    x.moveTo(1279, 1023); // off the window, so the pointer sends it nothing
    TempDir dir;
    writeFile(dir.file("config.cfg"), "ScreenWidth: 160\nScreenHeight: 120\nFullscreen: 0\n");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    QuietState state;
    state.lastFrame = 24;
    state.push = {{12, SDL_KEYDOWN}, {17, SDL_VIDEOEXPOSE}, {19, SDL_ACTIVEEVENT}};
    state.changesIn = {15, 21};
    SDLKernel* kernel = new SDLKernel(&state);
    kernel->run();
    delete kernel;
    (void)!chdir("/");

    EXPECT_EQ(callsOf(state.calls, 1, 1), (std::vector<std::string>{"update 1", "render 1"}));
    EXPECT_EQ(callsOf(state.calls, 10, 24),
              (std::vector<std::string>{
                  "update 10", "update 11", "update 12", "keyDown 103 13", "update 13", "render 13",
                  "update 14", "update 15", "render 15", "update 16",      "update 17", "update 18",
                  "render 18", "update 19", "update 20", "render 20",      "update 21", "render 21",
                  "update 22", "update 23", "update 24"}));
}

} // namespace
