// The process entry point. Its arguments are ignored; the program reads only config.cfg.
#include "game/Fulcrix.h"
#include "kernel/EntryGuard.h"
#include "kernel/SDLKernel.h"

int main() {
    return guardedMain([] {
        AppState& state = Fulcrix::instance();
        SDLKernel* kernel = new SDLKernel(&state);
        kernel->run();
        delete kernel;
    });
}
