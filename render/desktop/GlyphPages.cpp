#include "render/desktop/GlyphPages.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// Texels kept clear around each glyph, as FTGL keeps them, so that filtering at a glyph's edge
// never reaches its neighbour.
constexpr int kPadding = 3;
// The widest page, texels: a row of every printable ASCII glyph of the game's font at 144
// points is 5139 texels.
constexpr int kMaxPageWidth = 8192;

int nextPowerOfTwo(int n) {
    int power = 1;
    while (power < n) {
        power <<= 1;
    }
    return power;
}

// The face's glyph cell at its current size, texels, as FTGL measures it: the face's bounding
// box for a scalable face, the widest advance and the line height otherwise.
void cellSize(FT_Face face, int& width, int& height) {
    float w, h;
    if (FT_IS_SCALABLE(face)) {
        w = static_cast<float>(face->bbox.xMax - face->bbox.xMin) *
            (static_cast<float>(face->size->metrics.x_ppem) /
             static_cast<float>(face->units_per_EM));
        h = static_cast<float>(face->bbox.yMax - face->bbox.yMin) *
            (static_cast<float>(face->size->metrics.y_ppem) /
             static_cast<float>(face->units_per_EM));
    } else {
        w = static_cast<float>(face->size->metrics.max_advance) / 64.0f;
        h = static_cast<float>(face->size->metrics.height) / 64.0f;
    }
    width = std::max(1, static_cast<int>(w + 0.5f));
    height = std::max(1, static_cast<int>(h + 0.5f));
}

} // namespace

GlyphPages::~GlyphPages() {
    clear();
}

void GlyphPages::clear() {
    if (!mTextures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(mTextures.size()), mTextures.data());
        mTextures.clear();
    }
}

void GlyphPages::addPage(FT_GlyphSlot slot) {
    int cellHeight = 0;
    cellSize(slot->face, mCellWidth, cellHeight);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // FTGL's width: the whole face in one row, if the driver allows it.
    const int ftglWidth = std::min(
        nextPowerOfTwo(static_cast<int>(slot->face->num_glyphs) * mCellWidth + kPadding * 2),
        static_cast<int>(maxSize));
    mWidth = std::min(ftglWidth, kMaxPageWidth);
    mHeight = std::min(nextPowerOfTwo(cellHeight + kPadding * 2), static_cast<int>(maxSize));

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const std::vector<unsigned char> clearTexels(static_cast<std::size_t>(mWidth) * mHeight, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, mWidth, mHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 clearTexels.data());
    mTextures.push_back(texture);
    mX = kPadding;
    mY = kPadding;
}

FTGlyph* GlyphPages::place(FT_GlyphSlot slot) {
    // A full row (FTGL's test: no whole cell left) starts a new page.
    if (mTextures.empty() || mX > mWidth - mCellWidth) {
        addPage(slot);
    }
    FTTextureGlyph* glyph =
        new FTTextureGlyph(slot, static_cast<int>(mTextures.back()), mX, mY, mWidth, mHeight);
    const FTBBox& box = glyph->BBox();
    mX += static_cast<int>(box.Upper().X() - box.Lower().X() + kPadding + 0.5);
    return glyph;
}
