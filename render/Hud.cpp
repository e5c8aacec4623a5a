// The on-screen text of the game state: drawHud in every frame, drawScore after a won run.
//
// Each text is drawn white, scaled from font units (pixels of the 144-point face) to world units
// by 1/60, with its pen at the text's place. The texts themselves come from HudText.

#include "game/Fulcrix.h"
#include "render/TextureFont.h"

#include "game/Score.h"
#include "render/HudText.h"

#include <GL/gl.h>

namespace {

// One font unit is 1/60 of a world unit, so the 144-point face stands 2.4 units tall.
constexpr float kTextScale = 1.0f / 60.0f;

void drawText(FTGLTextureFont* font, const HudText& text) {
    glPushMatrix();
    glTranslatef(text.x, text.y, 0.0f);
    glScalef(kTextScale, kTextScale, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (font != nullptr) {
        font->Render(text.text.c_str());
    }
    glPopMatrix();
}

} // namespace

void Fulcrix::drawHud() {
    glEnable(GL_TEXTURE_2D);
    for (const HudText& text : hudTexts(mWeight, mCost, mTime, mPaused, mFinished)) {
        drawText(mFont, text);
    }
    drawText(mFont, rewindHelpText());
    glDisable(GL_TEXTURE_2D);
}

void Fulcrix::drawScore() {
    glEnable(GL_TEXTURE_2D);
    drawText(mFont, scoreText(score(mWeight, mCost)));
    glDisable(GL_TEXTURE_2D);
}
