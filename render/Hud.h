// Drawing the on-screen text that HudText builds: white, scaled from font units (pixels of the
// 144-point face) to world units by 1/60, each text's pen at its place. A null font draws nothing.
// Needs the OpenGL context of setUpPresentation; main thread only.
#pragma once

#include "render/HudText.h"

#include <vector>

class FTGLTextureFont;

// The texts in order, with texturing on for them and off after.
void drawTexts(FTGLTextureFont* font, const std::vector<HudText>& texts);
