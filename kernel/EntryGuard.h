// The entry point's catch-all. guardedMain runs body; an exception of any type that escapes it
// ends the process: "Unknown exception." and a line end on standard error, then abort(), so no
// destructor or exit handler runs. Processor faults and traps are not exceptions and pass.
#pragma once

#include <cstdio>
#include <cstdlib>

template <typename Body> int guardedMain(Body body) {
    try {
        body();
    } catch (...) {
        std::fputs("Unknown exception.\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
    return 0;
}
