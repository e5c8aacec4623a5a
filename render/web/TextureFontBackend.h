// FTGLTextureFont in the WebAssembly build: the printable ASCII characters of a TrueType face,
// rasterised by stb_truetype at the face size into one texture, drawn as one textured quad each.
// The pen moves by FTGL's advances (FontMetrics), so texts are as wide as on the desktop.
//
// Included through render/TextureFont.h. FaceSize and Render need a current OpenGL context.
#pragma once

#include "render/web/FontMetrics.h"

#include <cstdint>
#include <vector>

class FTGLTextureFont {
public:
    explicit FTGLTextureFont(const char* fontFilePath);
    ~FTGLTextureFont();
    FTGLTextureFont(const FTGLTextureFont&) = delete;
    FTGLTextureFont& operator=(const FTGLTextureFont&) = delete;

    // 0 when the file loaded, as FTGL's error code.
    int Error() const { return mMetrics.loaded() ? 0 : 1; }
    // Rasterises the glyphs at size pixels per em (res 72: a point is a pixel); false when the
    // face did not load or its glyphs do not fit the texture.
    bool FaceSize(unsigned size, unsigned res = 72);
    // Draws text with the pen at the origin on the baseline; nothing before a FaceSize.
    void Render(const char* text);

    bool loaded() const { return mMetrics.loaded(); }

private:
    FontMetrics mMetrics;
    unsigned mSize = 0;
    std::uint32_t mTexture = 0;
    std::vector<stbtt_packedchar> mGlyphs; // the printable ASCII characters, from the first
};
