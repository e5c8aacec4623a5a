# Instrumented builds of the whole tree.
#
# FULCRIX_SANITIZE builds everything with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer, halting on the first error. FULCRIX_FUZZ adds libFuzzer's coverage
# instrumentation (clang only) and builds the fuzz targets in fuzz/. Either must be chosen when the
# build directory is configured, since it changes the flags of every target.
option(FULCRIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(FULCRIX_FUZZ "Build the libFuzzer targets in fuzz/ (clang; implies FULCRIX_SANITIZE)" OFF)

if(FULCRIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "FULCRIX_FUZZ needs clang: configure with CXX=clang++-14 CC=clang-14")
    endif()
    set(FULCRIX_SANITIZE ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(FULCRIX_SANITIZE)
    # float-cast-overflow: a float too large for the integer it is converted to; part of clang's
    # "undefined" but not of GCC's.
    set(FULCRIX_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
                                -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${FULCRIX_SANITIZER_FLAGS})
    add_link_options(${FULCRIX_SANITIZER_FLAGS})
    # GCC's flow analysis sees through the sanitizer checks badly and warns of uninitialised
    # members deep inside the standard library's <regex> and <functional>; clang does not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()

    # Every executable keeps the libraries it opens at run time loaded until it ends, so that the
    # leak check at exit still sees what they refer to (tests/sanitizers/KeepLibrariesLoaded.cpp).
    # An object library: its object is linked into each executable itself, ahead of the
    # sanitizer runtime's and the C library's definitions.
    add_library(sanitizer_keep_libraries OBJECT
                "${PROJECT_SOURCE_DIR}/tests/sanitizers/KeepLibrariesLoaded.cpp")
    link_libraries(sanitizer_keep_libraries)
endif()

# FULCRIX_TSAN builds the physics library and its tests alone with ThreadSanitizer, which finds data
# races between the step's threads. It cannot be combined with AddressSanitizer; the rest of the
# tree is left out (the top-level CMakeLists.txt and tests/CMakeLists.txt stop after the physics).
option(FULCRIX_TSAN "Build the physics and its tests alone with ThreadSanitizer" OFF)
if(FULCRIX_TSAN)
    if(FULCRIX_SANITIZE)
        message(FATAL_ERROR "FULCRIX_TSAN cannot be combined with FULCRIX_SANITIZE or FULCRIX_FUZZ")
    endif()
    set(FULCRIX_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${FULCRIX_TSAN_FLAGS})
    add_link_options(${FULCRIX_TSAN_FLAGS})
endif()
