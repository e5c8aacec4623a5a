# The WebAssembly build's programs, made from the same libraries as the desktop's (the folders
# pick their browser backends themselves):
#   <build>/site/            the static site: index.html, fulcrix.js, fulcrix.wasm, fulcrix.data
#                            (the images and the font)
#   <build>/fulcrix-score.js the program for node: fulcrix --score, --digest and --link
# What differs from the desktop is behind kernel/platform/Platform.h (boxes, log, main loop) and
# the render backends (render/web). One thread: no -pthread.

set(FULCRIX_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${FULCRIX_SITE_DIR}")

# The page's own files (web/), copied into the site.
set(FULCRIX_PAGE_FILES index.html fulcrix-page.js fulcrix-controls.js manifest.webmanifest)

# The run files (assets/): config.cfg is not among them, the page writes it from the window's size.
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
foreach(name ${FULCRIX_PAGE_FILES})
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
# Its arguments are copied onto the stack before main: 32 MiB holds the longest link read (a
# little over 11 MB) with room to spare.
target_link_options(fulcrix_score PRIVATE ${web_common_link} -sENVIRONMENT=node -sNODERAWFS=1
                    -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sERROR_ON_UNDEFINED_SYMBOLS=0
                    -sTOTAL_STACK=33554432 -sINITIAL_MEMORY=67108864 -Wno-undefined)

# The cosine and sine of the body transform under musl, for comparison with glibc's
# (tests/score/trig_check.cpp, script/test).
add_executable(trig_check tests/score/trig_check.cpp)
target_compile_options(trig_check PRIVATE ${FULCRIX_STRICT_FP})
set_target_properties(trig_check PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
target_link_options(trig_check PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
