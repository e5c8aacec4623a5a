// FTGLTextureFont: the game's text font, a texture font of a TrueType file at a face size.
//
// One interface, two builds; CMake puts the build's backend directory on the include path:
// - render/desktop: FTGL's texture font (FTGL and FreeType from Debian);
// - render/web: glyphs rasterised by stb_truetype into one texture, for the WebAssembly build,
//   where FTGL is not available. Its advance widths are FTGL's (render/web/FontMetrics.h).
// Both offer: the constructor from a font file's path, Error() (non-zero when the file did not
// load), FaceSize(size) (false when it cannot be set), Render(text) (draws with the pen at the
// model-view origin, on the baseline, one font unit per pixel of the face; needs a current OpenGL
// context) and loaded().
#pragma once

#include "TextureFontBackend.h"
