// The process entry point. Its arguments are ignored; the program reads only config.cfg.
#include "kernel/EntryGuard.h"
#include "kernel/SDLKernel.h"
#include "kernel/SkyState.h"

int main() {
    return guardedMain([] {
        AppState& state = SkyState::instance();
        SDLKernel* kernel = new SDLKernel(&state);
        kernel->run();
        delete kernel;
    });
}
