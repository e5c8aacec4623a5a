// FTGLTextureFont: the game's text font, FTGL's texture font made safe to use after a failed load.
//
// FTGL 2.4 crashes in FaceSize on a face whose file failed to load, and its text drawing has
// nothing to draw with. This font remembers whether its file loaded: if it did not, FaceSize
// reports failure without touching the face and Render draws nothing, so the game can run on
// after the load failure has been reported. Everything else is FTGL's own.
//
// Its glyphs go into textures of its own (GlyphPages), made only for the glyphs that are drawn,
// instead of FTGL's one texture for every glyph of the face; the text is drawn to the same pixels.
//
// Include this header instead of <FTGL/ftgl.h>: FTGL defines FTGLTextureFont as a macro for its
// FTTextureFont; here the name is this class, the one the game state's mFont points to. Needs a
// current OpenGL context for FaceSize and Render.
#pragma once

#include "render/desktop/GlyphPages.h"

#include <FTGL/ftgl.h>

#undef FTGLTextureFont

class FTGLTextureFont : public FTTextureFont {
public:
    // Opens and reads the font file; Error() is non-zero when that failed.
    explicit FTGLTextureFont(const char* fontFilePath)
        : FTTextureFont(fontFilePath), mLoaded(Error() == 0) {}

    using FTTextureFont::FaceSize;

    // Sets the glyph size in points at res dots per inch; false when it cannot be set.
    bool FaceSize(const unsigned int size, const unsigned int res = 72) override {
        // FTGL drops the glyphs of the old size; their pages go with them.
        const bool set = mLoaded && FTTextureFont::FaceSize(size, res);
        mPages.clear();
        return set;
    }

    FTPoint Render(const char* string, const int len = -1, FTPoint position = FTPoint(),
                   FTPoint spacing = FTPoint(), int renderMode = FTGL::RENDER_ALL) override {
        return mLoaded ? FTTextureFont::Render(string, len, position, spacing, renderMode)
                       : position;
    }

    FTPoint Render(const wchar_t* string, const int len = -1, FTPoint position = FTPoint(),
                   FTPoint spacing = FTPoint(), int renderMode = FTGL::RENDER_ALL) override {
        return mLoaded ? FTTextureFont::Render(string, len, position, spacing, renderMode)
                       : position;
    }

    bool loaded() const { return mLoaded; }

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override { return mPages.place(slot); }

private:
    bool mLoaded;
    GlyphPages mPages;
};
