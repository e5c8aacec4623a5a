// What one frame shows, as the game hands it to the renderer, and the calls that draw it.
//
// The renderer knows nothing of the game: the game fills a Scene from its own state in every
// frame (the lists by reference, the rest by value) and calls drawScene, then the text. The members
// carry the game's names. Everything must stay alive and unchanged during the call. Needs the
// current OpenGL context that setUpPresentation prepared; main thread only.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstdint>
#include <list>

class FTGLTextureFont;
class Spinner;
namespace Physics {
class Body;
class Spring;
} // namespace Physics

// The OpenGL names of the four images, set by setUpPresentation.
struct SceneTextures {
    std::uint32_t beam = 0;
    std::uint32_t spring = 0;
    std::uint32_t engine = 0;
    std::uint32_t ground = 0;
};

struct Scene {
    const std::list<Physics::Body*>& mBeams;
    const std::list<Polygon*>& mGround;
    const std::list<Physics::Spring*>& mSprings;
    const std::list<Spinner*>& mEngines;
    const Polygon* mBuildZone; // null: not drawn
    const Polygon* mGoalZone;
    bool mPaused;
    const Physics::Body* mDragBody; // null: no drag
    Vec2 mAnchor;                   // the grabbed point, in mDragBody's own frame
    bool mCreatingBeam;
    Vec2 mBeamStart;
    float mBeamWidth;
    bool mAttachingSpring;
    const Physics::Body* mSpringBody;
    Vec2 mSpringAnchor;
    Vec2 mMouse;
    SceneTextures mTextures;
};

// The view of the world square over the whole window of width by height pixels; again whenever
// the window has a new size.
void fitViewToWindow(unsigned width, unsigned height);

// Once, with the window open: caption, hidden pointer, image libraries, the view of the world
// square over a window of width by height pixels, blending, the textures and the font (its checks
// are ASSERTs). font must be null; it is the caller's to release with deleteFont.
void setUpPresentation(unsigned width, unsigned height, SceneTextures& textures,
                       FTGLTextureFont*& font);
void deleteFont(FTGLTextureFont*& font);

// The scene without the text: zones, machine, ground, tool feedback, pointer.
void drawScene(const Scene& scene);
