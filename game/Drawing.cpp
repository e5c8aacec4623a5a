// The game state's drawing: what init prepares and what render shows, handed to the renderer
// (render/), which knows nothing of the game. The game reaches the renderer, never the other way.
#include "game/Fulcrix.h"

#include "game/Score.h"
#include "kernel/SDLKernel.h"
#include "render/Hud.h"
#include "render/HudText.h"
#include "render/Scene.h"

void Fulcrix::initPresentation(SDLKernel* kernel) {
    // The window's size first: the pointer's mapping to the world uses it.
    sScreenWidth = static_cast<std::uint32_t>(kernel->getScreenWidth());
    sScreenHeight = static_cast<std::uint32_t>(kernel->getScreenHeight());
    SceneTextures textures;
    setUpPresentation(sScreenWidth, sScreenHeight, textures, mFont);
    mBeamTexture = textures.beam;
    mSpringTexture = textures.spring;
    mEngineTexture = textures.engine;
    mGroundTexture = textures.ground;
}

void Fulcrix::resized(SDLKernel* kernel) {
    // The world square stretches over the new size, and the pointer maps into it.
    sScreenWidth = static_cast<std::uint32_t>(kernel->getScreenWidth());
    sScreenHeight = static_cast<std::uint32_t>(kernel->getScreenHeight());
    fitViewToWindow(sScreenWidth, sScreenHeight);
}

void Fulcrix::deleteFont() {
    ::deleteFont(mFont);
}

void Fulcrix::render(SDLKernel* /*kernel*/) {
    const Scene scene{mBeams,
                      mGround,
                      mSprings,
                      mEngines,
                      mBuildZone,
                      mGoalZone,
                      mPaused,
                      mDragBody,
                      mAnchor,
                      mCreatingBeam,
                      mBeamStart,
                      mBeamWidth,
                      mAttachingSpring,
                      mSpringBody,
                      mSpringAnchor,
                      mMouse,
                      {mBeamTexture, mSpringTexture, mEngineTexture, mGroundTexture}};
    drawScene(scene);

    // The text lies over everything.
    drawHud();
    if (mFinished) {
        drawScore();
    }
}

void Fulcrix::drawHud() {
    std::vector<HudText> texts = hudTexts(mWeight, mCost, mTime, mPaused, mFinished);
    texts.push_back(rewindHelpText());
    for (HudText& text : levelTexts(level().number, level().name, bestScore())) {
        texts.push_back(std::move(text));
    }
    drawTexts(mFont, texts);
}

void Fulcrix::drawScore() {
    std::vector<HudText> texts{scoreText(score(mWeight, mCost))};
    if (mNewBest) {
        texts.push_back(newBestText());
    }
    drawTexts(mFont, texts);
}
