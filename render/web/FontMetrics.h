// A TrueType face read with stb_truetype, measured as FTGL measures it: the web build's font
// draws with these advances, so every text has the width it has on the desktop.
//
// FTGL's texture font at face size S (pixels per em, at 72 dots per inch) moves the pen by each
// glyph's advance from the face's horizontal metrics, scaled to S and rounded to 1/64 of a pixel
// (FreeType's 26.6 fixed point), with no kerning for a face without a 'kern' table (the game's
// font has none). Pure: no OpenGL.
#pragma once

#include <string>
#include <vector>

#include <stb/stb_truetype.h>

class FontMetrics {
public:
    // Reads the face from the file; loaded() is false when it cannot be read or is no TrueType.
    explicit FontMetrics(const char* fontFilePath);

    bool loaded() const { return mLoaded; }
    // The scale from font design units to pixels at sizePixels per em.
    float scaleFor(unsigned sizePixels) const;
    // The advance of one character at sizePixels per em, pixels, rounded as FreeType rounds it.
    float advance(int codepoint, unsigned sizePixels) const;
    // The advance of a whole text (the pen's travel), pixels.
    float textAdvance(const char* text, unsigned sizePixels) const;

    const stbtt_fontinfo& info() const { return mInfo; }
    const unsigned char* data() const { return mData.data(); }

private:
    std::vector<unsigned char> mData;
    stbtt_fontinfo mInfo{};
    bool mLoaded = false;
};
