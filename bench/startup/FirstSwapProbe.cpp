// A library preloaded into a program (LD_PRELOAD) to tell when its first frame reached the screen:
// it wraps SDL_GL_SwapBuffers, and after the first swap returns it writes one line to the file
// named by FULCRIX_FIRST_SWAP_FILE:
//
//     <CLOCK_REALTIME of the swap's end, ns> <peak resident memory so far, kB> <processor time
//     of the process so far, all its threads, ns>
//
// The processor time tells the work apart from the waiting for a processor on a busy machine.
// The program is not changed: the same probe times the game and a bare window alike. Used by
// script/first-frame-figures.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>

namespace {

// VmHWM of /proc/self/status, kB; 0 if it cannot be read.
long peakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return 0;
    }
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::atol(line + 6);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

bool sReported = false;

} // namespace

extern "C" void SDL_GL_SwapBuffers(void) {
    using Swap = void (*)();
    static Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    realSwap();
    if (sReported) {
        return;
    }
    sReported = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const long long usedNs = static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
    if (const char* path = std::getenv("FULCRIX_FIRST_SWAP_FILE")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld %ld %lld\n", ns, peakResidentKb(), usedNs);
            std::fclose(out);
        }
    }
}
