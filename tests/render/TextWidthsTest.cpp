// Every on-screen text, measured with the staged font at the game's face size and text scale,
// lies inside the 60-unit-wide window with a margin to spare. The texts are placed as if every
// character were one world unit wide, and the widest help line has 60 characters: a font wider
// than that cuts the ends of the lines off on every screen. The test prints each text's ink, in
// world units, with its middle (30 for a text centred on the window).
//
// TEXT_WIDTHS_FONT=FILE measures another font file instead of the staged font.ttf.
#include "render/HudText.h"
#include "render/TextureFont.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The game's text: a 144-point face drawn at 1/60 of a world unit per font unit.
constexpr unsigned kFaceSize = 144;
constexpr float kFontUnitsPerWorldUnit = 60.0f;
constexpr float kWorldWidth = 60.0f;
// What each text keeps clear of the window's edges, world units: a little over the width of one
// character, so a text never touches the edge.
constexpr float kEdgeMargin = 1.0f;

class TextWidths : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* other = std::getenv("TEXT_WIDTHS_FONT");
        sFontPath = other != nullptr && *other != '\0' ? other : FULCRIX_RUN_DIR "/font.ttf";
        // The texture font needs an OpenGL context for its glyphs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_OPENGL), nullptr) << SDL_GetError();
        sFont = new FTGLTextureFont(sFontPath.c_str());
        ASSERT_TRUE(sFont->loaded() && sFont->FaceSize(kFaceSize)) << "cannot load " << sFontPath;
    }
    static void TearDownTestSuite() {
        delete sFont;
        sFont = nullptr;
        SDL_Quit();
    }

    static std::string sFontPath;
    static FTGLTextureFont* sFont;
};
std::string TextWidths::sFontPath;
FTGLTextureFont* TextWidths::sFont = nullptr;

// The names of the levels in the levels folder, as their files give them.
std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FULCRIX_SOURCE_DIR "/levels")) {
        std::ifstream file(entry.path());
        for (std::string line; entry.path().extension() == ".txt" && std::getline(file, line);) {
            if (line.rfind("name ", 0) == 0) {
                names.push_back(line.substr(5));
            }
        }
    }
    return names;
}

std::vector<HudText> everyText(float weight, float cost, float time, float score) {
    std::vector<HudText> texts = hudTexts(weight, cost, time, true, false);
    texts.push_back(rewindHelpText()); // the help line for R, added below the four
    texts.push_back(scoreText(score));
    texts.push_back(newBestText());
    // The levels' lines: every level's, with the best score as wide as the score's.
    for (const std::string& name : levelNames()) {
        for (const HudText& line : levelTexts(99, name, score)) {
            const bool seen = std::any_of(texts.begin(), texts.end(),
                                          [&](const HudText& t) { return t.text == line.text; });
            if (!seen) {
                texts.push_back(line);
            }
        }
    }
    return texts;
}

TEST_F(TextWidths, EveryTextLiesInsideTheWindow) {
    ASSERT_NE(sFont, nullptr);
    const struct {
        const char* values;
        std::vector<HudText> texts;
    } cases[] = {
        {"a typical finished run", everyText(35.1152f, 331.002f, 3.14159f, 781.25f)},
        {"six-digit values", everyText(999999.0f, 999999.0f, 999999.0f, 999999.0f)},
    };
    std::printf("font %s\n", sFontPath.c_str());
    for (const auto& c : cases) {
        std::printf("%s:\n%-62s %6s %6s %6s %6s\n", c.values, "text", "x", "from", "to", "middle");
        for (const HudText& text : c.texts) {
            // The ink of the visible text: the built texts end in a NUL, which ends the string.
            const char* visible = text.text.c_str();
            const FTBBox box = sFont->BBox(visible);
            const float from = text.x + float(box.Lower().X()) / kFontUnitsPerWorldUnit;
            const float to = text.x + float(box.Upper().X()) / kFontUnitsPerWorldUnit;
            std::printf("%-62s %6.2f %6.2f %6.2f %6.2f\n", visible, text.x, from, to,
                        (from + to) / 2);
            EXPECT_LE(to, kWorldWidth - kEdgeMargin) << c.values << ": \"" << visible << "\"";
            EXPECT_GE(from, 0.0f) << c.values << ": \"" << visible << "\"";
        }
    }
}

} // namespace
