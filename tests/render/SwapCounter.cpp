// A count of the frames a program draws, for tests that start the real program: loaded ahead of
// SDL with LD_PRELOAD, it takes the program's calls of SDL_GL_SwapBuffers, passes each to SDL's
// own and then writes how many there have been to the file that FULCRIX_SWAP_COUNT names (a new
// file renamed over the old, so a reader never sees half a number).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" void SDL_GL_SwapBuffers() {
    using Swap = void (*)();
    static const Swap sdlSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    static unsigned long swaps = 0;
    if (sdlSwap) {
        sdlSwap();
    }
    ++swaps;
    const char* path = std::getenv("FULCRIX_SWAP_COUNT");
    if (!path) {
        return;
    }
    const std::string written = std::string(path) + ".new";
    if (FILE* file = std::fopen(written.c_str(), "w")) {
        std::fprintf(file, "%lu\n", swaps);
        if (std::fclose(file) == 0) {
            std::rename(written.c_str(), path);
        }
    }
}
