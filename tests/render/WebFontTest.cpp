// The WebAssembly build's font measures every on-screen text as FTGL does: its advance, in world
// units at the game's face size and text scale, is FTGL's within a pixel of a 1024 x 768 window,
// so the layout and what fits are the same in the browser (render/web/FontMetrics.h).
#include "render/HudText.h"
#include "render/TextureFont.h"
#include "render/web/FontMetrics.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kFaceSize = 144;
constexpr float kFontUnitsPerWorldUnit = 60.0f;
constexpr float kWorldUnitsPerPixel = 60.0f / 1024.0f; // across a 1024-pixel-wide window

TEST(WebFont, EveryTextAdvancesAsWithFtgl) {
    const std::string path = FULCRIX_RUN_DIR "/font.ttf";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_OPENGL), nullptr) << SDL_GetError();
    FTGLTextureFont ftgl(path.c_str());
    ASSERT_TRUE(ftgl.loaded() && ftgl.FaceSize(kFaceSize));
    const FontMetrics web(path.c_str());
    ASSERT_TRUE(web.loaded());

    std::vector<HudText> texts = hudTexts(35.1152f, 331.002f, 3.14159f, true, false);
    texts.push_back(rewindHelpText());
    texts.push_back(scoreText(781.25f));
    texts.push_back(newBestText());
    for (const HudText& line : levelTexts(3, "The step", 154.083f)) {
        texts.push_back(line);
    }
    std::string every;
    for (char c = ' '; c <= '~'; ++c) {
        every += c;
    }
    texts.push_back(HudText{every, 0.0f, 0.0f});
    for (const HudText& text : texts) {
        const char* visible = text.text.c_str();
        const float ftglWidth = ftgl.Advance(visible) / kFontUnitsPerWorldUnit;
        const float webWidth = web.textAdvance(visible, kFaceSize) / kFontUnitsPerWorldUnit;
        EXPECT_NEAR(webWidth, ftglWidth, kWorldUnitsPerPixel) << visible;
    }
    SDL_Quit();
}

} // namespace
