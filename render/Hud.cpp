// The on-screen text: each text drawn white, scaled from font units to world units, with its pen
// at the text's place. The texts themselves come from HudText.
#include "render/Hud.h"

#include "render/TextureFont.h"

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

void drawTexts(FTGLTextureFont* font, const std::vector<HudText>& texts) {
    glEnable(GL_TEXTURE_2D);
    for (const HudText& text : texts) {
        drawText(font, text);
    }
    glDisable(GL_TEXTURE_2D);
}
