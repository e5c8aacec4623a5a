// The WebAssembly build's texture loader: stb_image decodes the PNG, OpenGL gets it as RGBA.
// The last row of the file is at texture coordinate t = 0, as DevIL's loader places it for OpenGL
// (its origin at the lower left).
#include "render/TextureLoader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <GL/gl.h>

void initTextureLoader() {}

std::uint32_t loadTexture(const char* fileName) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* pixels = stbi_load(fileName, &width, &height, &channels, 4);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (pixels != nullptr) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        stbi_image_free(pixels);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
