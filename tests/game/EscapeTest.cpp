// Escape through a real kernel: the game asks it to quit, and the loop ends after that frame.
// Runs under Xvfb in a temporary working directory with a config.cfg of its own.
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "kernel/MessageBox.h"
#include "kernel/SDLKernel.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Stands in for the kernel's state so the test can count frames; the key goes to a real game.
class FrameCounter : public AppState {
public:
    explicit FrameCounter(int key) : mKey(key) {}

    void update(SDLKernel* kernel, float) override {
        ++frames;
        if (frames == 1) {
            game.keyDown(kernel, mKey);
        }
        if (frames == kFrameLimit) {
            kernel->quit();
        }
    }
    void render(SDLKernel*) override {}

    static constexpr int kFrameLimit = 5;
    Fulcrix game;
    int frames = 0;

private:
    int mKey;
};

TEST(GameEscape, QuitsTheKernelAfterTheCurrentFrame) {
    TempDir dir;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    writeFile("config.cfg", "ScreenWidth: 320\nScreenHeight: 240\nFullscreen: 0\n");
    setMessageBoxHandler(
        [](const std::string& caption, const std::string& text, MessageBoxButtons) {
            ADD_FAILURE() << "message box " << caption << ": " << text;
            return MessageBoxResult::Ignore;
        });

    struct Case {
        int key;
        int frames;
    };
    const Case cases[] = {{Key::kEscape, 1}, {Key::kReturn, FrameCounter::kFrameLimit}};
    for (const Case& c : cases) {
        FrameCounter state(c.key);
        SDLKernel* kernel = new SDLKernel(&state);
        kernel->run();
        delete kernel;
        EXPECT_EQ(state.frames, c.frames) << "key " << c.key;
    }
    std::filesystem::current_path(home);
}

} // namespace
