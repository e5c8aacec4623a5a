// Sanitizer builds only: a library opened at run time stays loaded until the process ends.
//
// Mesa's software driver (swrast_dri.so) keeps a few blocks reachable only from its own static
// data. SDL_Quit closes the X display, Mesa then unloads the driver, and the leak check, which
// runs at process exit, finds those blocks without a reference and cannot even name the library
// that made them. With every library kept until exit, as the end of the process unloads them
// anyway, the check sees such blocks as what they are: still referenced.
//
// The program's executables define dlclose themselves, so every library's call resolves here
// (cmake/Sanitizers.cmake links this into every executable of a sanitizer build).
#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept {
    return 0;
}
