// The game started with broken run files: font.ttf that is no font and spinner.png missing.
// Both font checks report, the player answers Retry, and the game runs on: frames draw, text
// with the broken font draws nothing, and an engine is drawn with whatever the loader gave.
#include "FrameReader.h"
#include "RunFiles.h"

#include "game/Fulcrix.h"
#include "kernel/MessageBox.h"
#include "kernel/SDLKernel.h"
#include "render/TextureFont.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWindowSize = 600;

struct Report {
    std::string caption;
    std::string text;
};

TEST(BadRunFiles, FontReportsThenTheGameRunsOn) {
    TempDir dir;
    prepareRunFiles(dir, kWindowSize, kWindowSize);
    writeFile(dir.file("font.ttf"), "not a font\n");
    ASSERT_EQ(std::remove(dir.file("spinner.png").c_str()), 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    std::vector<Report> reports;
    setMessageBoxHandler(
        [&reports](const std::string& caption, const std::string& text, MessageBoxButtons) {
            reports.push_back({caption, text});
            return MessageBoxResult::Retry;
        });
    Fulcrix game;
    SDLKernel kernel(&game);
    game.init(&kernel);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].caption, "Assertion failed");
    EXPECT_NE(reports[0].text.find("!mFont->Error() -- \"Error loading font.\""), std::string::npos)
        << reports[0].text;
    EXPECT_NE(reports[1].text.find("mFont->FaceSize(144) -- \"Failed to set font facesize.\""),
              std::string::npos)
        << reports[1].text;
    ASSERT_NE(game.mFont, nullptr);
    EXPECT_FALSE(game.mFont->loaded());

    // A finished run with a beam and an engine: every text and the score are drawn, or would be.
    game.createBeam({5, 20}, {15, 20});
    game.mMouse = {10, 20};
    game.placeEngine(game.mBeams.back());
    game.mMouse = {59.99f, 0.01f};
    game.mFinished = true;
    FrameReader reader(kWindowSize, kWindowSize);
    for (int i = 0; i < 3; ++i) {
        game.render(&kernel);
        reader.read();
        SDL_GL_SwapBuffers();
    }
    EXPECT_EQ(reader.countWhite(0, 27, 60, 60), 0) << "a broken font draws no text";
    EXPECT_EQ(reader.countWhite(7, 3.5f, 25, 6.5f), 0);
    EXPECT_TRUE(near(reader.at(30, 20), Rgb{128, 128, 255})) << "the sky";

    setMessageBoxHandler(nullptr);
}

} // namespace
