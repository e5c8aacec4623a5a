// The smallest application state: clears the window to the sky colour every frame and asks the
// kernel to stop on Escape. Its init names the window "Fulcrix". The entry point drives it until
// the game takes its place; tests drive it as a plain, known state.
#pragma once

#include "kernel/AppState.h"

class SkyState : public AppState {
public:
    // The program's one sky state, created on the first call.
    static SkyState& instance();

    void init(SDLKernel* kernel) override;
    void update(SDLKernel* kernel, float dt) override;
    void render(SDLKernel* kernel) override;
    void keyDown(SDLKernel* kernel, int key) override;
};
