// The process entry point. With no arguments the program plays, as it always has, and reads only
// config.cfg; with arguments (--score SOURCE, --help, ...: game/CommandLine.h) it runs the
// command line, which opens no window but for --level.
#include "game/CommandLine.h"
#include "game/Fulcrix.h"
#include "kernel/EntryGuard.h"
#include "kernel/SDLKernel.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc > 1) {
        int status = 0;
        guardedMain([&] { status = runCommandLine(argc, argv, std::cout, std::cerr); });
        return status;
    }
    return guardedMain([] {
        AppState& state = Fulcrix::instance();
        SDLKernel* kernel = new SDLKernel(&state);
        kernel->run();
        delete kernel;
    });
}
