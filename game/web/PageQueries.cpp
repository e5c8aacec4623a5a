// What the browser's page asks of the game between frames, for its toolbar: whether the run is
// in Editing, Running or Finished, so that the start button can say start or stop and the next
// level can be offered after a win. It only reads; the page changes the game by its inputs alone.
#include "game/Fulcrix.h"

#include <emscripten.h>

namespace {

// The page's names for the run's states (web/fulcrix-controls.js).
constexpr int kEditing = 0;
constexpr int kRunning = 1;
constexpr int kFinished = 2;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int fulcrixRunState() {
    const Fulcrix& game = Fulcrix::instance();
    if (game.mFinished) {
        return kFinished;
    }
    return game.mPaused ? kEditing : kRunning;
}
