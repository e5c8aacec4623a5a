/*
 * Packs the printable ASCII glyphs of a face into one 2048 by 1024 RGBA texture, white with
 * coverage as alpha, when FaceSize is called. Each text is then drawn in immediate mode as one
 * textured quad per character. The pen moves by FontMetrics' rounded advances, not stb's packed
 * ones. Render draws nothing until a FaceSize succeeds, and a later FaceSize reuses the same
 * texture name.
 */
#include "render/TextureFont.h"

#include <GL/gl.h>

namespace {

constexpr int kFirstChar = 0x20; // space
// This is 95 characters, 0x20 through 0x7e; 0x7f is left out.
constexpr int kCharCount = 0x7f - kFirstChar;
// The glyph texture: wide enough for the printable ASCII characters at 144 pixels per em;
// both sides powers of two, as WebGL 1 likes them.
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
constexpr int kGlyphPadding = 1; // pixels between glyphs, so none bleeds into its neighbour
constexpr unsigned kPointsPerInch = 72;

} // namespace

FTGLTextureFont::FTGLTextureFont(const char* fontFilePath) : mMetrics(fontFilePath) {}

FTGLTextureFont::~FTGLTextureFont() {
    if (mTexture != 0) {
        const GLuint texture = mTexture;
        glDeleteTextures(1, &texture);
    }
}

bool FTGLTextureFont::FaceSize(unsigned size, unsigned res) {
    if (!mMetrics.loaded() || size == 0) {
        return false;
    }
    // Points become pixels with integer division: 144 points at res 72 is 144 pixels per em, and
    // at res 96 it is 192.
    const unsigned pixels = size * res / kPointsPerInch;

    // Rasterise: one coverage byte per texel.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    std::vector<stbtt_packedchar> glyphs(kCharCount);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, kGlyphPadding,
                         nullptr)) {
        return false;
    }
    // STBTT_POINT_SIZE scales the em, not the ascent-to-descent height, to the given pixels,
    // matching the per-em size the metrics use.
    const int packed =
        stbtt_PackFontRange(&pack, mMetrics.data(), 0, STBTT_POINT_SIZE(static_cast<float>(pixels)),
                            kFirstChar, kCharCount, glyphs.data());
    stbtt_PackEnd(&pack);
    // A zero result means some glyph did not fit. The texture, glyphs and size from any earlier
    // FaceSize are still untouched and stay in use.
    if (!packed) {
        return false;
    }

    // Upload: white, with the coverage as alpha.
    std::vector<unsigned char> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    // An existing texture name is reused, so a new face size replaces its image instead of
    // generating another name.
    GLuint texture = mTexture;
    if (texture == 0) {
        glGenTextures(1, &texture);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, kAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    mTexture = texture;
    mGlyphs = std::move(glyphs);
    mSize = pixels;
    return true;
}

void FTGLTextureFont::Render(const char* text) {
    if (mTexture == 0) {
        return;
    }
    const float toS = 1.0f / kAtlasWidth;
    const float toT = 1.0f / kAtlasHeight;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glBegin(GL_QUADS);
    float pen = 0.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        const int code = static_cast<unsigned char>(*c);
        // Characters outside the packed range draw no quad but still move the pen by their
        // advance.
        if (code >= kFirstChar && code < kFirstChar + kCharCount) {
            // The packed glyph's box is y down from the baseline; the view is y up.
            const stbtt_packedchar& g = mGlyphs[static_cast<std::size_t>(code - kFirstChar)];
            const float x0 = pen + g.xoff;
            const float x1 = pen + g.xoff2;
            const float top = -g.yoff;
            const float bottom = -g.yoff2;
            glTexCoord2f(g.x0 * toS, g.y1 * toT);
            glVertex2f(x0, bottom);
            glTexCoord2f(g.x1 * toS, g.y1 * toT);
            glVertex2f(x1, bottom);
            glTexCoord2f(g.x1 * toS, g.y0 * toT);
            glVertex2f(x1, top);
            glTexCoord2f(g.x0 * toS, g.y0 * toT);
            glVertex2f(x0, top);
        }
        // The pen moves by FontMetrics' advance, not g.xadvance, so each text's width matches the
        // desktop build.
        pen += mMetrics.advance(code, mSize);
    }
    glEnd();
}
