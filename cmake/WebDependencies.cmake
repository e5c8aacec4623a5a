# What the WebAssembly build (emcmake, script/web) needs before the folders: the floating-point
# setting of the physics and the headers it takes from Debian, staged where emscripten's compiler
# looks. Each folder's CMakeLists.txt picks its own backends with if(EMSCRIPTEN); cmake/Web.cmake
# then makes the page and the program for node.

set(FULCRIX_STRICT_FP -ffp-contract=off)

# The stb headers from Debian's libstb-dev, staged where the compiler looks: emscripten's system
# headers replace /usr/include, so that directory cannot be on its path.
find_path(FULCRIX_STB_DIR stb/stb_truetype.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "Debian's libstb-dev")
if(NOT FULCRIX_STB_DIR)
    message(FATAL_ERROR "The web build needs stb_image and stb_truetype: script/web installs them")
endif()
set(FULCRIX_STB_INCLUDE "${CMAKE_BINARY_DIR}/stb-include")
foreach(header stb_image.h stb_truetype.h)
    configure_file("${FULCRIX_STB_DIR}/stb/${header}" "${FULCRIX_STB_INCLUDE}/stb/${header}" COPYONLY)
endforeach()

# Highway's headers from Debian's libhwy-dev, staged the same way: the physics' lanes, which in
# WebAssembly take Highway's plain scalar target (the same floats as the scalar step).
find_path(FULCRIX_HWY_DIR hwy/highway.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "Debian's libhwy-dev")
if(NOT FULCRIX_HWY_DIR)
    message(FATAL_ERROR "The web build needs Highway's headers: script/web installs them")
endif()
set(FULCRIX_HWY_INCLUDE_DIRS "${CMAKE_BINARY_DIR}/hwy-include")
file(MAKE_DIRECTORY "${FULCRIX_HWY_INCLUDE_DIRS}")
file(CREATE_LINK "${FULCRIX_HWY_DIR}/hwy" "${FULCRIX_HWY_INCLUDE_DIRS}/hwy" SYMBOLIC)
