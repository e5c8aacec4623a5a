// The drawing side of the game state: the presentation steps of init, and the scene in render.
//
// The view maps the world square 0..60 by 0..60 onto the whole window through the model-view
// matrix. Blending stays on for the life of the program; texturing is on only while a textured
// element is drawn. Everything is drawn in painter's order at z = 0, with no depth test.

#include "render/Scene.h"
#include "render/TextureFont.h"

#include "kernel/Assert.h"
#include "kernel/Logger.h"
#include "physics/Body.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"
#include "render/Ribbon.h"

#include "render/TextureLoader.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

namespace {

const char* const kCaption = "Fulcrix";

// The world shown in the window, in world units, and the depth range of the view.
constexpr double kWorldSize = 60.0;
constexpr double kViewDepth = 100.0;

// The ground image repeats every 10 world units: texture coordinate = world coordinate * 0.1.
constexpr float kGroundTexScale = 0.1f;

// A spring ribbon is 1 unit wide.
constexpr float kSpringHalfWidth = 0.5f;
// An engine sprite is a 2 by 2 square around its axle that does not turn with its body.
constexpr float kEngineHalfSize = 1.0f;

// The pointer arrow: three strokes from the hot spot, down-right, right and down, in world units.
constexpr Vec2 kArrowStrokes[3] = {{0.8f, -0.8f}, {0.4f, -0.01f}, {0.01f, -0.4f}};

struct Colour {
    float r, g, b, a;
};
constexpr Colour kSky{0.5f, 0.5f, 1.0f, 1.0f};
constexpr Colour kBuildZoneColour{0.1f, 0.1f, 0.7f, 0.3f};
constexpr Colour kGoalZoneColour{0.7f, 0.1f, 0.0f, 0.3f};
constexpr Colour kToolColour{0.4f, 1.0f, 0.4f, 0.4f}; // the drag line and the beam outline
constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void setColour(const Colour& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

void vertex(const Vec2& v) {
    glVertex2f(v.x, v.y);
}

void texturedVertex(const Vec2& texCoord, const Vec2& v) {
    glTexCoord2f(texCoord.x, texCoord.y);
    glVertex2f(v.x, v.y);
}

// One untextured triangle fan through a convex outline in world coordinates.
void drawZone(const Polygon* zone, const Colour& colour) {
    if (zone == nullptr) {
        return;
    }
    setColour(colour);
    glBegin(GL_TRIANGLE_FAN);
    for (const Vec2& v : *zone) {
        vertex(v);
    }
    glEnd();
}

// The four vertices of a textured quad inside an open GL_QUADS batch.
void emitTexturedQuad(const std::array<Vec2, 4>& corners) {
    for (int i = 0; i < 4; ++i) {
        texturedVertex(kRibbonTexCoords[i], corners[i]);
    }
}

} // namespace

void fitViewToWindow(unsigned width, unsigned height) {
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

void setUpPresentation(unsigned width, unsigned height, SceneTextures& textures,
                       FTGLTextureFont*& mFont) {
    // Window and pointer: the game draws its own arrow.
    SDL_WM_SetCaption(kCaption, kCaption);
    SDL_ShowCursor(0);

    // Image libraries.
    initTextureLoader();

    // The view: the world square over the whole window, on the model-view matrix.
    glClearColor(kSky.r, kSky.g, kSky.b, kSky.a);
    glLoadIdentity();
    fitViewToWindow(width, height);
    glOrtho(0.0, kWorldSize, 0.0, kWorldSize, 0.0, kViewDepth);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Textures. Only the ground is tiled, so only it needs repeat wrapping.
    Logger::instance().write("Loading Textures");
    textures.beam = loadTexture("beam.png");
    textures.spring = loadTexture("spring.png");
    textures.engine = loadTexture("spinner.png");
    textures.ground = loadTexture("ground.png");
    glBindTexture(GL_TEXTURE_2D, textures.ground);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Font: 144 points at FaceSize's default 72 dots per inch, so a font unit is a pixel of the
    // face. After a reported failure the game runs on with this font; it then draws nothing.
    Logger::instance().write("Loading Font");
    mFont = new FTGLTextureFont("font.ttf");
    ASSERT(!mFont->Error(), "Error loading font.");
    ASSERT(mFont->FaceSize(144), "Failed to set font facesize.");
}

void deleteFont(FTGLTextureFont*& font) {
    delete font;
    font = nullptr;
}

void drawScene(const Scene& scene) {
    const auto& [mBeams, mGround, mSprings, mEngines, mBuildZone, mGoalZone, mPaused, mDragBody,
                 mAnchor, mCreatingBeam, mBeamStart, mBeamWidth, mAttachingSpring, mSpringBody,
                 mSpringAnchor, mMouse, textures] = scene;
    const std::uint32_t mBeamTexture = textures.beam;
    const std::uint32_t mSpringTexture = textures.spring;
    const std::uint32_t mEngineTexture = textures.engine;
    const std::uint32_t mGroundTexture = textures.ground;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Zones: the build zone only while editing is possible, the goal always.
    if (mPaused) {
        drawZone(mBuildZone, kBuildZoneColour);
    }
    drawZone(mGoalZone, kGoalZoneColour);

    // Beams: one copy of the image stretched over each, s across and t from start to end.
    for (const Physics::Body* beam : mBeams) {
        setColour(kWhite);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mBeamTexture);
        glBegin(GL_QUADS);
        const Polygon& shape = *beam->mShape;
        for (std::size_t i = 0; i < shape.size() && i < 4; ++i) {
            texturedVertex(kRibbonTexCoords[i], beam->toWorld(shape[i]));
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
    // The springs' batch begins from opaque white with texturing on, beams or not.
    setColour(kWhite);
    glEnable(GL_TEXTURE_2D);

    // Springs: ribbons from anchor to anchor, stretched with the spring.
    glBindTexture(GL_TEXTURE_2D, mSpringTexture);
    glBegin(GL_QUADS);
    for (const Physics::Spring* spring : mSprings) {
        const Vec2 a = spring->mBodyA->toWorld(spring->mAnchorA);
        const Vec2 b = spring->mBodyB->toWorld(spring->mAnchorB);
        emitTexturedQuad(makeRibbon(a, b, kSpringHalfWidth).corners);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);

    // Engines: upright sprites around their axles.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mEngineTexture);
    // Opaque white for every engine, set before the batch: OpenGL emulations (the browser's)
    // want a colour inside glBegin/glEnd given with every vertex or not at all.
    setColour(kWhite);
    glBegin(GL_QUADS);
    for (const Spinner* engine : mEngines) {
        const Vec2 c = engine->mBody->toWorld(engine->mAxle);
        const float e = kEngineHalfSize;
        emitTexturedQuad({Vec2(c.x - e, c.y - e), Vec2(c.x + e, c.y - e), Vec2(c.x + e, c.y + e),
                          Vec2(c.x - e, c.y + e)});
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);

    // Ground, over the machine: the image tiles from the world origin.
    glBindTexture(GL_TEXTURE_2D, mGroundTexture);
    glEnable(GL_TEXTURE_2D);
    for (const Polygon* piece : mGround) {
        setColour(kWhite);
        glBegin(GL_TRIANGLE_FAN);
        for (const Vec2& v : *piece) {
            texturedVertex(Vec2(v.x * kGroundTexScale, v.y * kGroundTexScale), v);
        }
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);

    // Tool feedback: the drag line, the outline of the beam being drawn, the spring being drawn.
    if (mDragBody != nullptr) {
        setColour(kToolColour);
        glBegin(GL_LINES);
        vertex(mDragBody->toWorld(mAnchor));
        vertex(mMouse);
        glEnd();
    }
    if (mCreatingBeam) {
        setColour(kToolColour);
        glBegin(GL_LINE_LOOP);
        for (const Vec2& corner : makeRibbon(mBeamStart, mMouse, mBeamWidth * 0.5f).corners) {
            vertex(corner);
        }
        glEnd();
    }
    if (mAttachingSpring && mSpringBody != nullptr) {
        setColour(kWhite);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mSpringTexture);
        glBegin(GL_QUADS);
        const Vec2 start = mSpringBody->toWorld(mSpringAnchor);
        emitTexturedQuad(makeRibbon(start, mMouse, kSpringHalfWidth).corners);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }

    // The pointer arrow, tip at the pointer.
    setColour(kWhite);
    glBegin(GL_LINES);
    for (const Vec2& stroke : kArrowStrokes) {
        vertex(mMouse);
        vertex(mMouse + stroke);
    }
    glEnd();
}
