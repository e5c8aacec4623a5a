// Loads a PNG image file into a new OpenGL texture, as the game's images need.
//
// One interface, two builds, chosen by CMake: the desktop's uses DevIL (render/desktop), the
// WebAssembly build's stb_image (render/web). initTextureLoader must run once before the first
// loadTexture; both need a current OpenGL context. A file that cannot be read gives whatever
// texture name the loader gives (the game does not check: it draws that element untextured).
#pragma once

#include <cstdint>

void initTextureLoader();
std::uint32_t loadTexture(const char* fileName);
