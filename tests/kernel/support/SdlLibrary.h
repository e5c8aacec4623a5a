// Which SDL 1.2 library a process runs on. The display tests run once on the classic library and
// once on sdl12-compat (SDL 1.2's interface on SDL 2), which the dynamic loader picks from its
// search path; the test's registration names the library in FULCRIX_TEST_SDL ("classic" or
// "sdl12-compat") and the directory it must come from in FULCRIX_TEST_SDL_DIR. The process must be
// alive and readable by the caller.
#pragma once

#include <string>
#include <sys/types.h>

// The directory (symbolic links resolved) of the libSDL-1.2 that process pid has mapped, or "".
std::string loadedSdlDirectory(pid_t pid);

// FULCRIX_TEST_SDL_DIR with its links resolved, or "" when the run names none.
std::string expectedSdlDirectory();

// True when the run asked for sdl12-compat.
bool onSdl12Compat();
