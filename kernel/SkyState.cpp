/*
 * The sky state: one function-local static instance, the window caption set in init, a
 * sky-coloured clear every frame, and kernel->quit on Escape; update does nothing.
 */
#include "kernel/SkyState.h"

#include "kernel/SDLKernel.h"

#include <GL/gl.h>
#include <SDL.h>

namespace {

const char* const sCaption = "Fulcrix";
const GLfloat sSky[4] = {0.5f, 0.5f, 1.0f, 1.0f};

} // namespace

SkyState& SkyState::instance() {
    static SkyState state;
    return state;
}

void SkyState::init(SDLKernel*) {
    SDL_WM_SetCaption(sCaption, sCaption);
}

void SkyState::update(SDLKernel*, float) {}

void SkyState::render(SDLKernel*) {
    glClearColor(sSky[0], sSky[1], sSky[2], sSky[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SkyState::keyDown(SDLKernel* kernel, int key) {
    if (key == SDLK_ESCAPE) {
        kernel->quit();
    }
}
