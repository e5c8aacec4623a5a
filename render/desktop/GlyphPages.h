// The textures that hold a texture font's glyphs, made as the glyphs are first drawn.
//
// FTGL's texture font sizes its one glyph texture for every glyph of the face, each in a cell of
// the face's bounding box: 16384 by 1024 texels for the game's font at 144 points, 16 MB made and
// zeroed before the first letter shows, most of the first frame's time. These pages hold only the
// glyphs that are drawn: a page is one row of glyph cells, 8192 texels wide (or as wide as FTGL
// would make it, if less), one cell high; the glyphs go in from the left in the order they are
// first drawn, at the very places FTGL gives them in the first row of its texture, and a page is
// added when a row is full. A row holds every printable ASCII glyph of the game's font, so the
// texture coordinates are FTGL's scaled by a power of two, and the text is drawn to the same
// pixels.
//
// Needs the current OpenGL context of the font's drawing. Main thread only.
#pragma once

#include <FTGL/ftgl.h>

#include <vector>

class GlyphPages {
public:
    GlyphPages() = default;
    ~GlyphPages();
    GlyphPages(const GlyphPages&) = delete;
    GlyphPages& operator=(const GlyphPages&) = delete;

    // A texture glyph for the glyph loaded in slot (at the face's current size), its bitmap
    // copied into the next free place of the pages.
    FTGlyph* place(FT_GlyphSlot slot);
    // Deletes the pages; the glyphs placed so far must be gone (a new face size).
    void clear();

private:
    // Opens a new, empty page for cells of the slot's face.
    void addPage(FT_GlyphSlot slot);

    std::vector<unsigned> mTextures; // OpenGL texture names, the last one being filled
    int mWidth = 0, mHeight = 0;     // of the pages, texels
    int mCellWidth = 0;              // of the face's glyph cell, texels
    int mX = 0, mY = 0;              // where the next glyph goes in the last page
};
