// Frames of chosen game states drawn into the real game window (the kernel's SDL/OpenGL window
// under Xvfb) and read back from the back buffer before the swap. The window is 600 by 600
// pixels, so one world unit is 10 pixels.
#include "FrameReader.h"
#include "RunFiles.h"

#include "game/Fulcrix.h"
#include "kernel/MessageBox.h"
#include "kernel/SDLKernel.h"
#include "physics/Body.h"
#include "render/TextureFont.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Used as both width and height of config.cfg, and every world-to-pixel conversion below divides
// by 60 units, so world x 30 is column 300 and world y 1.5 is row 15.
constexpr int kWindowSize = 600;

// The sky as read back from the clear colour 0.5, 0.5, 1 that SetUpByInit checks: 0.5 of 255
// rounds to 128.
const Rgb kSky{128, 128, 255};
// The zone and tool colours are computed from the colours beneath them, not written out, so a
// change to kSky moves all three; kToolOverBuildZone stacks a second blend on kBuildZone because
// the tool feedback is drawn inside the build zone.
const Rgb kBuildZone = blendOver(0.1f, 0.1f, 0.7f, 0.3f, kSky);
const Rgb kGoalZone = blendOver(0.7f, 0.1f, 0.0f, 0.3f, kSky);
const Rgb kToolOverBuildZone = blendOver(0.4f, 1.0f, 0.4f, 0.4f, kBuildZone);

// Where the pointer arrow stays out of every sampled place: the window's bottom right corner.
const Vec2 kPointerAside{59.99f, 0.01f};

// Texts of every message box raised while the suite runs; the handler answers Ignore so a report
// never stops the run, and StartsWithoutReports expects none.
std::vector<std::string> sReports;

// One game, kernel and window serve every test in the suite, so per-test state lives only in the
// game's fields, which SetUp resets.
class SceneTest : public ::testing::Test {
protected:
    // enterRunFiles must come first: it changes into the run directory, where the kernel and game
    // find their files. The handler goes in before the game is made, so reports from construction
    // or init land in sReports. A failed ASSERT returns early and leaves sGame and sKernel null.
    static void SetUpTestSuite() {
        sDir = new TempDir();
        ASSERT_TRUE(enterRunFiles(*sDir, kWindowSize, kWindowSize));
        setMessageBoxHandler([](const std::string&, const std::string& text, MessageBoxButtons) {
            sReports.push_back(text);
            return MessageBoxResult::Ignore;
        });
        sGame = new Fulcrix();
        sKernel = new SDLKernel(sGame);
        sGame->init(sKernel);
    }

    // The kernel is deleted before the game it was given, and the temporary directory last, after
    // the handler is removed.
    static void TearDownTestSuite() {
        delete sKernel;
        delete sGame;
        setMessageBoxHandler(nullptr);
        delete sDir;
    }

    // Every test starts from a cleared world in Editing with the pointer aside.
    void SetUp() override {
        // Paused and not finished is the Editing state, as the cases in SkyAndZonesByState show.
        // Every tool flag and body pointer is cleared so no feedback from an earlier test is
        // drawn.
        game().clearWorld();
        game().mPaused = true;
        game().mFinished = false;
        game().mDragBody = nullptr;
        game().mCreatingBeam = false;
        game().mAttachingSpring = false;
        game().mSpringBody = nullptr;
        game().mMouse = kPointerAside;
    }

    static Fulcrix& game() { return *sGame; }

    // Draws one frame of the current state and reads it back.
    const FrameReader& frame() {
        // Read back before the swap, since after SDL_GL_SwapBuffers the back buffer's content is
        // not kept. The result is a reference to mReader, so the next frame() overwrites it; tests
        // that compare two frames copy the first.
        sGame->render(sKernel);
        mReader.read();
        SDL_GL_SwapBuffers();
        return mReader;
    }

    // Relies on createBeam appending the new body to mBeams.
    Physics::Body* addBeam(Vec2 from, Vec2 to) {
        game().createBeam(from, to);
        return game().mBeams.back();
    }

    // Whether any pixel within one pixel of the world point shows the colour.
    static bool showsNear(const FrameReader& f, Vec2 p, Rgb colour, int tolerance = 3) {
        // Rows grow with world y, as row 15 stands for y 1.5 in the ground test. Example: (30.4,
        // 19.6) gives column 304 and row 196, so columns 303 to 305 and rows 195 to 197 are tried.
        const int column = int(p.x * kWindowSize / 60), row = int(p.y * kWindowSize / 60);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (near(f.pixel(column + dx, row + dy), colour, tolerance)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Raw pointers owned by the suite: set in SetUpTestSuite, deleted in TearDownTestSuite.
    static TempDir* sDir;
    static Fulcrix* sGame;
    static SDLKernel* sKernel;
    // Each test gets its own reader, sized to the whole window.
    FrameReader mReader{kWindowSize, kWindowSize};
};

TempDir* SceneTest::sDir = nullptr;
Fulcrix* SceneTest::sGame = nullptr;
SDLKernel* SceneTest::sKernel = nullptr;

TEST_F(SceneTest, StartsWithoutReports) {
    // The streamed message is only evaluated when the expectation fails, that is when sReports is
    // not empty, so front() is never called on an empty vector here.
    EXPECT_TRUE(sReports.empty()) << sReports.front();
    EXPECT_EQ(Fulcrix::sScreenWidth, unsigned(kWindowSize));
    EXPECT_EQ(Fulcrix::sScreenHeight, unsigned(kWindowSize));
}

// What init leaves for every frame: the window's names, no system pointer, the world square on
// the model-view matrix (the projection untouched), the sky, blending, four textures and the font.
TEST_F(SceneTest, SetUpByInit) {
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(title, "Fulcrix");
    EXPECT_STREQ(icon, "Fulcrix");
    // SDL_QUERY reports the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Rendering first means the matrix checks cover the state a frame leaves behind, not just what
    // init set.
    frame(); // the text's pushes and pops leave the mapping as it was
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // glOrtho(0, 60, 0, 60, 0, 100), column-major.
    const GLfloat ortho[16] = {2 / 60.0f, 0, 0,           0, 0,  2 / 60.0f, 0,  0,
                               0,         0, -2 / 100.0f, 0, -1, -1,        -1, 1};
    // The projection stays the identity; the whole world mapping sits on the model-view, where
    // glOrtho maps x 0 to 60 onto -1 to 1, so x 30 lands on 0.
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLfloat modelView[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i) {
        // Near for the model-view, whose elements are float quotients; the identity can be
        // compared exactly.
        EXPECT_NEAR(modelView[i], ortho[i], 1e-6f) << "model-view element " << i;
        EXPECT_EQ(projection[i], identity[i]) << "projection element " << i;
    }

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0.5f, 0.5f, 1, 1}));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    const std::vector<std::uint32_t> textures = {game().mBeamTexture, game().mSpringTexture,
                                                 game().mEngineTexture, game().mGroundTexture};
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_TRUE(glIsTexture(textures[i])) << "texture " << i;
        // Comparing each texture only with the earlier ones checks each of the six pairs once.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(textures[i], textures[j]) << "textures " << j << " and " << i;
        }
    }
    ASSERT_NE(game().mFont, nullptr);
    EXPECT_TRUE(game().mFont->loaded());
}

TEST_F(SceneTest, SkyAndZonesByState) {
    struct Case {
        const char* state;
        bool paused;
        bool finished;
        Vec2 at;
        Rgb expected;
    };
    const Case cases[] = {
        {"Editing, open sky", true, false, {30, 20}, kSky},
        {"Editing, build zone", true, false, {10, 20}, kBuildZone},
        {"Editing, goal zone", true, false, {50, 20}, kGoalZone},
        {"Running, build zone hidden", false, false, {10, 20}, kSky},
        {"Running, goal zone", false, false, {50, 20}, kGoalZone},
        {"Finished, build zone back", true, true, {10, 20}, kBuildZone},
        {"Finished, goal zone", true, true, {50, 20}, kGoalZone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // SetUp runs once for the whole test, so each case sets both flags itself.
        game().mPaused = c.paused;
        game().mFinished = c.finished;
        const Rgb shown = frame().at(c.at.x, c.at.y);
        EXPECT_TRUE(near(shown, c.expected)) << shown << " expected " << c.expected;
    }
}

TEST_F(SceneTest, GroundIsTexturedAndRepeatsEvery10Units) {
    // Along the floor below the status line: pixel columns 20 to 579 at y = 1.5.
    const FrameReader& f = frame();
    const int row = 15, period = 100; // 10 world units
    int differentFromNeighbour = 0;
    // Columns 20 to 479, each compared with the pixel one period (100 pixels, 10 units) to the
    // right; all of them must match their tile and differ from the sky, and more than 50 must
    // differ from their right neighbour.
    for (int column = 20; column + period < 580; ++column) {
        const Rgb here = f.pixel(column, row), tiled = f.pixel(column + period, row);
        ASSERT_TRUE(near(here, tiled, 3)) << "column " << column << ": " << here << " vs " << tiled;
        ASSERT_FALSE(near(here, kSky, 20)) << "column " << column;
        differentFromNeighbour += near(here, f.pixel(column + 1, row), 4) ? 0 : 1;
    }
    EXPECT_GT(differentFromNeighbour, 50) << "the floor looks flat, not textured";

    // The tiling is anchored at the world origin, not at each piece: blocks of 20 by 20 pixels 10
    // units apart show the same texels across pieces and upwards too.
    struct Pair {
        const char* where;
        int column, row, otherColumn, otherRow; // bottom left pixels of the two blocks
    };
    // Row 380 is world y 38; each pair is 100 pixels, or 10 units, apart.
    const Pair pairs[] = {
        {"left wall and ceiling", 0, 380, 100, 380},
        {"ceiling and right wall", 480, 380, 580, 380},
        {"left wall, upwards", 0, 100, 0, 200},
        {"right wall, upwards", 580, 200, 580, 300},
    };
    const int block = 20;
    int textured = 0;
    for (const Pair& p : pairs) {
        int differing = 0;
        for (int dy = 0; dy < block; ++dy) {
            for (int dx = 0; dx < block; ++dx) {
                const Rgb here = f.pixel(p.column + dx, p.row + dy);
                differing += near(here, f.pixel(p.otherColumn + dx, p.otherRow + dy), 3) ? 0 : 1;
                // dx above 0 keeps the neighbour inside the block; the count runs over all pairs
                // together.
                textured += (dx > 0 && !near(here, f.pixel(p.column + dx - 1, p.row + dy), 4));
            }
        }
        EXPECT_EQ(differing, 0) << p.where;
    }
    EXPECT_GT(textured, 50) << "the compared blocks are flat";
}

TEST_F(SceneTest, MachineElementsAtTheirPlaces) {
    Physics::Body* beam = addBeam({5, 20}, {15, 20});
    // A copy, since the next frame() overwrites the reader.
    const FrameReader withBeam = frame();
    const Rgb body = withBeam.at(10, 20);
    EXPECT_FALSE(near(body, kBuildZone, 20)) << body;
    // The build zone behind the beam is blue-heavy, so a red channel well above blue marks the
    // beam's paint.
    EXPECT_GT(body.r, body.b + 40) << "not the girder's paint: " << body;
    EXPECT_TRUE(near(withBeam.at(10, 21.5f), kBuildZone)) << "the beam is 2 units wide";
    EXPECT_TRUE(near(withBeam.at(15.5f, 20), kBuildZone)) << "the beam ends at its end point";

    // An engine at (10, 20): a round sprite 2 by 2 units, transparent in its corners.
    game().mMouse = {10, 20};
    game().placeEngine(beam);
    game().mMouse = kPointerAside;
    const FrameReader withEngine = frame();
    int changed = 0;
    // Rows and columns 190 to 209 are world 19 to 21, the sprite's 400 pixels, of which more than
    // 150 must change.
    for (int row = 190; row < 210; ++row) {
        for (int column = 90; column < 110; ++column) {
            changed += near(withEngine.pixel(column, row), withBeam.pixel(column, row), 4) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 150) << "the engine sprite covers its square";
    for (Vec2 corner : {Vec2{9.05f, 19.05f}, Vec2{10.95f, 20.95f}, Vec2{9.05f, 20.95f}}) {
        EXPECT_TRUE(near(withEngine.at(corner.x, corner.y), withBeam.at(corner.x, corner.y)))
            << "the sprite's corner is transparent at " << corner.x << ", " << corner.y;
    }
    // Beyond the sprite nothing changed.
    EXPECT_TRUE(near(withEngine.at(11.5f, 20), withBeam.at(11.5f, 20)));
}

TEST_F(SceneTest, SpringRunsFromAnchorToAnchor) {
    Physics::Body* a = addBeam({4, 26}, {8, 26});
    Physics::Body* b = addBeam({12, 14}, {16, 14});
    const FrameReader beamsOnly = frame();

    // From (6, 26) on a to (14, 14) on b.
    game().mSpringBody = a;
    // The anchor is held in a's local frame, so the world point (6, 26) is converted with toLocal.
    game().mSpringAnchor = a->toLocal({6, 26});
    game().mMouse = {14, 14};
    game().attachSpring(b);
    game().mMouse = kPointerAside;
    const FrameReader& after = frame();
    int changedAlong = 0;
    // About 60 samples from (7.6, 23.6) to (12.4, 16.4), the middle of the spring; more than 20
    // must differ from the frame with only the beams.
    for (float t = 0.2f; t < 0.8f; t += 0.01f) {
        const Vec2 p{6 + 8 * t, 26 - 12 * t};
        changedAlong += near(after.at(p.x, p.y), beamsOnly.at(p.x, p.y), 4) ? 0 : 1;
    }
    EXPECT_GT(changedAlong, 20) << "the coil shows along the spring";
    // A unit to the side of the ribbon (half a unit wide each way) nothing changed.
    for (Vec2 p : {Vec2{10.8f, 20.6f}, Vec2{9.2f, 19.4f}}) {
        EXPECT_TRUE(near(after.at(p.x, p.y), beamsOnly.at(p.x, p.y))) << p.x << ", " << p.y;
    }
}

TEST_F(SceneTest, ToolFeedback) {
    Physics::Body* beam = addBeam({5, 20}, {15, 20});
    struct Case {
        const char* tool;
        // Sets the tool state; the comma operator lets one statement set two fields.
        std::function<void()> start;
        Vec2 mouse;
        Vec2 on;    // a point on the drawn feedback, when there is one
        bool shows; // false: the frame equals the one without the tool
        Rgb colour; // the feedback's colour at `on`, for the outline and the drag line
        bool checkColour;
    };
    const Case cases[] = {
        {"drag line",
         [&] {
             game().mDragBody = beam, game().mAnchor = {0, 0};
         },
         {10.05f, 28},
         {10.05f, 24},
         true,
         kToolOverBuildZone,
         true},
        {"beam outline",
         [&] {
             game().mCreatingBeam = true, game().mBeamStart = {5.05f, 10};
         },
         {15.05f, 10},
         {10, 11},
         true,
         kToolOverBuildZone,
         true},
        {"beam outline, pointer at its start",
         [&] {
             game().mCreatingBeam = true, game().mBeamStart = {10, 12};
         },
         {10, 12},
         {},
         false,
         {},
         false},
        {"spring being drawn",
         [&] {
             game().mAttachingSpring = true, game().mSpringBody = beam;
             game().mSpringAnchor = {0, 0};
         },
         {10, 28},
         {10, 24},
         true,
         {},
         false},
        {"spring being drawn, pointer at its anchor",
         [&] {
             game().mAttachingSpring = true, game().mSpringBody = beam;
             game().mSpringAnchor = beam->toLocal({12, 20});
         },
         {12, 20},
         {},
         false,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // The pointer is placed before both frames, so the arrow is the same in each and any
        // difference comes from the tool.
        game().mMouse = c.mouse;
        // Copied out, since the following frame() overwrites the reader.
        const std::vector<std::uint8_t> without = frame().pixels();
        c.start();
        const FrameReader& with = frame();
        if (c.shows) {
            EXPECT_NE(with.pixels(), without);
            if (c.checkColour) {
                EXPECT_TRUE(showsNear(with, c.on, c.colour)) << with.at(c.on.x, c.on.y);
            }
        } else {
            // When the pointer sits at the tool's start or anchor, the feedback has zero length
            // and the frame must match the one without the tool exactly.
            EXPECT_EQ(with.pixels(), without);
        }
        // Cleared so the next case's frame without the tool really has none; mSpringBody and the
        // anchors may stay, as these flags gate the feedback.
        game().mDragBody = nullptr;
        game().mCreatingBeam = false;
        game().mAttachingSpring = false;
    }
}

TEST_F(SceneTest, PointerArrowAtThePointer) {
    game().mMouse = {30, 20};
    const FrameReader& f = frame();
    const Rgb white{255, 255, 255};
    // Three white strokes meet at the pointer: down-right diagonal, right and down, each within
    // one pixel.
    EXPECT_TRUE(showsNear(f, {30.4f, 19.6f}, white)) << "the diagonal stroke";
    EXPECT_TRUE(showsNear(f, {30.25f, 19.99f}, white)) << "the stroke to the right";
    EXPECT_TRUE(showsNear(f, {30.0f, 19.75f}, white)) << "the stroke downwards";
    EXPECT_TRUE(near(f.at(29.7f, 20.3f), kSky)) << "nothing above left of the tip";
    EXPECT_TRUE(near(f.at(30.9f, 18.9f), kSky)) << "the arrow is 0.8 units long";
}

TEST_F(SceneTest, TextByState) {
    struct Region {
        const char* name;
        float x0, y0, x1, y1;
    };
    const Region status{"status line over the floor", 7, 3.5f, 25, 6.5f};
    const Region time{"time", 26, 57.5f, 34, 60};
    const Region help{"help", 0, 55.2f, 30, 57};
    const Region paused{"paused notice", 21.5f, 30.2f, 38, 32.5f};
    const Region banner{"score banner", 9, 27.8f, 51, 29.9f};
    struct Case {
        const char* state;
        bool paused, finished;
        std::vector<Region> shown, hidden;
    };
    const Case cases[] = {
        {"Editing", true, false, {status, time, help, paused}, {banner}},
        {"Running", false, false, {status, time, help}, {paused, banner}},
        {"Finished", true, true, {status, time, help, banner}, {paused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        game().mPaused = c.paused;
        game().mFinished = c.finished;
        const FrameReader& f = frame();
        // More than 20 white pixels count as shown; hidden regions must have none. The paused
        // notice shows only in Editing, the banner only in Finished.
        for (const Region& r : c.shown) {
            EXPECT_GT(f.countWhite(r.x0, r.y0, r.x1, r.y1), 20) << r.name;
        }
        for (const Region& r : c.hidden) {
            EXPECT_EQ(f.countWhite(r.x0, r.y0, r.x1, r.y1), 0) << r.name;
        }
    }
}

TEST_F(SceneTest, LeavesBlendingOnTexturingOffColourWhite) {
    // mPaused stays true from SetUp, so the two cases are Editing and Finished, the latter also
    // drawing the banner.
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "Finished" : "Editing");
        game().mFinished = finished;
        frame();
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // Sums to 4 for opaque white, each component being 1.
        EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    }
}

} // namespace
