# The libraries every build needs, all from Debian packages, found through pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(DEVIL REQUIRED IMPORTED_TARGET IL ILU ILUT)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)
# Highway's headers: the physics' SIMD lanes, for every x86-64 and the widest instruction set it
# has.
pkg_check_modules(HWY REQUIRED IMPORTED_TARGET libhwy)
set(FULCRIX_HWY_INCLUDE_DIRS ${HWY_INCLUDE_DIRS})
# zlib: the raw deflate of machine links.
find_package(ZLIB REQUIRED)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)

# The physics is built without floating-point contraction so its results do not depend on the
# compiler's choice of fused multiply-adds. Never add -ffast-math here.
set(FULCRIX_STRICT_FP -ffp-contract=off)
