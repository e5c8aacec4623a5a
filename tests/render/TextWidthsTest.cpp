// Prints how wide each on-screen text comes out with the staged font, in world units: where its
// ink begins and ends, its middle (30 for a text centred on the window), and by how much it
// passes the right edge of the 60-unit-wide window. The texts are placed as if each character
// were one unit wide; the font's own glyphs decide how far they really reach. A figure printer,
// not a test.
// Usage: tests/support/with-xvfb <build>/tests/render/render_text_widths
//   (reads font.ttf from the build's run directory)
#include "render/HudText.h"
#include "render/TextureFont.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The game's text scale: a font unit is 1/60 of a world unit.
constexpr float kFontUnitsPerWorldUnit = 60.0f;
constexpr float kWorldWidth = 60.0f;
constexpr unsigned kFaceSize = 144;

} // namespace

int main() {
    // The texture font needs an OpenGL context for its glyphs.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    FTGLTextureFont font(FULCRIX_RUN_DIR "/font.ttf");
    if (font.Error() != 0 || !font.FaceSize(kFaceSize)) {
        std::fprintf(stderr, "cannot load %s\n", FULCRIX_RUN_DIR "/font.ttf");
        return 1;
    }

    // Every text, with values of a typical finished run.
    std::vector<HudText> texts = hudTexts(35.1152f, 331.002f, 3.14159f, true, false);
    texts.push_back(scoreText(781.25f));

    std::printf("%-62s %5s %6s %6s %6s %6s %6s\n", "text", "chars", "x", "from", "to", "middle",
                "over");
    for (const HudText& text : texts) {
        const char* visible = text.text.c_str();
        const FTBBox box = font.BBox(visible);
        const float from = text.x + float(box.Lower().X()) / kFontUnitsPerWorldUnit;
        const float to = text.x + float(box.Upper().X()) / kFontUnitsPerWorldUnit;
        const float over = to > kWorldWidth ? to - kWorldWidth : 0.0f;
        std::printf("%-62s %5zu %6.2f %6.2f %6.2f %6.2f %6.2f\n", visible, std::strlen(visible),
                    text.x, from, to, (from + to) / 2, over);
    }
    SDL_Quit();
    return 0;
}
