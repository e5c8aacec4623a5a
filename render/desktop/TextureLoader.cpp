// The desktop's texture loader: DevIL with ILU and ILUT, which uploads the image to OpenGL.
#include "render/TextureLoader.h"

#include <GL/gl.h>
#include <IL/il.h>
#include <IL/ilu.h>
// ILUT declares its OpenGL calls only when asked to.
#define ILUT_USE_OPENGL
#include <IL/ilut.h>

void initTextureLoader() {
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
}

std::uint32_t loadTexture(const char* fileName) {
    return ilutGLLoadImage(const_cast<char*>(fileName));
}
