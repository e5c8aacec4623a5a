// The browser's window side of the platform, for the WebAssembly build: the main loop on the
// browser's animation frames, and key presses from the page.
//
// The page (web/fulcrix-page.js) defines Module.fulcrixEnded(), which tells the player that the
// game has ended; it opens a machine link by pressing R for the player (fulcrixPushKey), so the
// machine is rebuilt exactly as the key rebuilds it; its toolbar sends the keys the same way.
#include "kernel/platform/Platform.h"

#include <SDL.h>
#include <emscripten.h>

// JavaScript, which clang-format would take for C++:
// clang-format off
EM_JS(void, tellPageTheGameEnded, (), { Module.fulcrixEnded(); });
// clang-format on

namespace {

struct Loop {
    std::function<void()> frame;
    std::function<bool()> quitting;
    std::function<void()> finish;
};

void animationFrame(void* argument) {
    Loop* loop = static_cast<Loop*>(argument);
    if (!loop->quitting()) {
        loop->frame();
    }
    if (loop->quitting()) {
        emscripten_cancel_main_loop();
        loop->finish();
        tellPageTheGameEnded();
    }
}

} // namespace

// SDL picks the canvas by itself.
void chooseVideoDriver() {}

// The browser swaps on its animation frames.
void prepareVideoMode() {}

void runMainLoop(const std::function<void()>& frame, const std::function<bool()>& quitting,
                 const std::function<void()>& finish) {
    // Lives as long as the page: the loop's frames refer to it after this call has gone.
    static Loop loop;
    loop = Loop{frame, quitting, finish};
    if (loop.quitting()) {
        loop.finish();
        tellPageTheGameEnded();
        return;
    }
    // 0: at the browser's frame rate; 1: leave for the browser now and never come back here.
    emscripten_set_main_loop_arg(animationFrame, &loop, 0, 1);
}

bool framesPacedByHost() {
    return true;
}

int keySymbol(int eventSymbol) {
    // Emscripten's SDL: the key's SDL 2 scancode with this bit set; either Ctrl and either Shift
    // come as the left one.
    constexpr int kScancodeBit = 1 << 10;
    static const struct {
        int scancode;
        int symbol; // SDL 1.2's, as the game takes it (game/Keys.h)
    } kKeys[] = {{75, 280 /* PageUp */},
                 {78, 281 /* PageDown */},
                 {224, 306 /* left Ctrl */},
                 {225, 304 /* left Shift */}};
    for (const auto& key : kKeys) {
        if (eventSymbol == (kScancodeBit | key.scancode)) {
            return key.symbol;
        }
    }
    return eventSymbol;
}

// Queues a press (down 1) or a release (down 0) of the key, an SDL key symbol, for the next
// frame's events: the page's toolbar holds Ctrl around Z this way.
extern "C" EMSCRIPTEN_KEEPALIVE void fulcrixPushKeyEvent(int key, int down) {
    const Uint32 type = down ? SDL_KEYDOWN : SDL_KEYUP;
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(key);
    SDL_PushEvent(&event);
}

// Queues a press and a release of the key (an SDL key symbol) for the next frame's events.
extern "C" EMSCRIPTEN_KEEPALIVE void fulcrixPushKey(int key) {
    fulcrixPushKeyEvent(key, 1);
    fulcrixPushKeyEvent(key, 0);
}
