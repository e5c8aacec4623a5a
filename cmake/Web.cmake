# The WebAssembly build, configured with emcmake (script/web). From the same physics, game,
# render and kernel sources it builds:
#   <build>/site/            the static site: index.html, fulcrix.js, fulcrix.wasm, fulcrix.data
#                            (the images and the font)
#   <build>/fulcrix-score.js the program for node: fulcrix --score, --digest and --link
# What differs from the desktop is behind kernel/platform/Platform.h (boxes, log, main loop) and
# the render backends (render/web: stb_image and stb_truetype from Debian's libstb-dev, in place
# of DevIL and FTGL, which the browser does not have). SDL 1.2 and OpenGL 1.x are emscripten's
# own (its SDL and its legacy GL emulation). One thread: no -pthread, so the physics' worker pool
# has no threads to start and steps the world on the main thread, which gives the same bits.

set(FULCRIX_STRICT_FP -ffp-contract=off)
set(FULCRIX_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${FULCRIX_SITE_DIR}")

# The stb headers from Debian's libstb-dev, staged where the compiler looks: emscripten's system
# headers replace /usr/include, so that directory cannot be on its path.
find_path(FULCRIX_STB_DIR stb/stb_truetype.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "Debian's libstb-dev")
if(NOT FULCRIX_STB_DIR)
    message(FATAL_ERROR "The web build needs stb_image and stb_truetype: script/web installs them")
endif()
set(stb_include "${CMAKE_BINARY_DIR}/stb-include")
foreach(header stb_image.h stb_truetype.h)
    configure_file("${FULCRIX_STB_DIR}/stb/${header}" "${stb_include}/stb/${header}" COPYONLY)
endforeach()

# Highway's headers from Debian's libhwy-dev, staged the same way: the physics' lanes, which in
# WebAssembly take Highway's plain scalar target (the same floats as the scalar step).
find_path(FULCRIX_HWY_DIR hwy/highway.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "Debian's libhwy-dev")
if(NOT FULCRIX_HWY_DIR)
    message(FATAL_ERROR "The web build needs Highway's headers: script/web installs them")
endif()
set(hwy_include "${CMAKE_BINARY_DIR}/hwy-include")
file(MAKE_DIRECTORY "${hwy_include}")
file(CREATE_LINK "${FULCRIX_HWY_DIR}/hwy" "${hwy_include}/hwy" SYMBOLIC)

# Emscripten's SDL 1.2 headers, reached as <SDL.h> as on the desktop.
set(web_sdl_include "${EMSCRIPTEN_SYSROOT}/include/SDL")

add_library(kernel_base STATIC
    kernel/Assert.cpp
    kernel/Logger.cpp
    kernel/MessageBox.cpp
    kernel/Settings.cpp
    kernel/Timer.cpp
    kernel/platform/ConsoleMessageBox.cpp
    kernel/platform/Web.cpp
)
target_include_directories(kernel_base PUBLIC "${PROJECT_SOURCE_DIR}")

add_library(kernel STATIC kernel/SDLKernel.cpp kernel/platform/WebWindow.cpp)
target_include_directories(kernel PUBLIC "${web_sdl_include}")
target_link_libraries(kernel PUBLIC kernel_base)

file(GLOB physics_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/physics/*.cpp")
add_library(physics STATIC ${physics_sources})
target_include_directories(physics PUBLIC "${PROJECT_SOURCE_DIR}")
target_include_directories(physics PRIVATE "${hwy_include}")
target_compile_options(physics PUBLIC ${FULCRIX_STRICT_FP})
target_link_libraries(physics PUBLIC kernel_base)

file(GLOB game_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/game/*.cpp")
add_library(game STATIC ${game_sources} game/link/NodeCompression.cpp game/web/PageQueries.cpp)
target_link_libraries(game PUBLIC physics kernel render)
# The page's files lie at the root of its file system, the levels among them.
target_compile_definitions(game PRIVATE FULCRIX_PROGRAM_TO_DATA=".")

add_library(render STATIC
    render/FulcrixRender.cpp
    render/Hud.cpp
    render/HudText.cpp
    render/web/FontMetrics.cpp
    render/web/TextureFont.cpp
    render/web/TextureLoader.cpp
)
target_include_directories(render PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/render/web"
                                         "${stb_include}")
target_link_libraries(render PUBLIC physics kernel)
# stb's own code, compiled here, is not held to the project's warnings.
set_source_files_properties(render/web/FontMetrics.cpp render/web/TextureLoader.cpp
                            PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-error")

# The run files: config.cfg is not among them, the page writes it from the window's size.
add_subdirectory(assets)
set(packaged_files beam.png spring.png spinner.png ground.png font.ttf)
set(preload)
foreach(name ${packaged_files})
    list(APPEND preload "SHELL:--preload-file ${FULCRIX_RUN_DIR}/${name}@/${name}")
endforeach()
list(APPEND preload "SHELL:--preload-file ${FULCRIX_RUN_DIR}/levels@/levels")

set(web_common_link -sALLOW_MEMORY_GROWTH=1)

# The game in the page.
add_executable(fulcrix kernel/main.cpp)
target_link_libraries(fulcrix PRIVATE render game kernel)
add_dependencies(fulcrix run_files)
set_target_properties(fulcrix PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FULCRIX_SITE_DIR}" SUFFIX ".js")
# The legacy GL emulation provides OpenGL 1.x's immediate mode.
target_link_options(fulcrix PRIVATE ${web_common_link} -sLEGACY_GL_EMULATION=1 -sENVIRONMENT=web
                    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall
                    -sEXPORTED_FUNCTIONS=_main,_fulcrixPushKey,_fulcrixPushKeyEvent,_fulcrixRunState
                    ${preload})
# The page itself, copied again whenever it changes.
set(page_files)
foreach(name index.html fulcrix-page.js fulcrix-controls.js manifest.webmanifest)
    add_custom_command(OUTPUT "${FULCRIX_SITE_DIR}/${name}"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/${name}" "${FULCRIX_SITE_DIR}/${name}"
        DEPENDS "${PROJECT_SOURCE_DIR}/web/${name}"
        VERBATIM)
    list(APPEND page_files "${FULCRIX_SITE_DIR}/${name}")
endforeach()
add_custom_target(site_page ALL DEPENDS ${page_files})
# The icons and the service worker that keeps the site offline.
include("${PROJECT_SOURCE_DIR}/web/Site.cmake")

# The program for node: the same entry point, its options only. It never draws: the OpenGL and
# SDL calls it links but never makes are left to emscripten's stubs, which would abort if called.
add_executable(fulcrix_score kernel/main.cpp)
target_link_libraries(fulcrix_score PRIVATE render game kernel)
set_target_properties(fulcrix_score PROPERTIES OUTPUT_NAME fulcrix-score SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
target_link_options(fulcrix_score PRIVATE ${web_common_link} -sENVIRONMENT=node -sNODERAWFS=1
                    -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sERROR_ON_UNDEFINED_SYMBOLS=0
                    -Wno-undefined)

# The cosine and sine of the body transform under musl, for comparison with glibc's
# (tests/score/trig_check.cpp, script/test).
add_executable(trig_check tests/score/trig_check.cpp)
target_compile_options(trig_check PRIVATE ${FULCRIX_STRICT_FP})
set_target_properties(trig_check PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
target_link_options(trig_check PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
