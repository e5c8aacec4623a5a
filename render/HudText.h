// The on-screen texts: what each says and where it stands, built from the game's values.
//
// Pure functions with no OpenGL, so the words, the number format and the centring can be checked
// without a window. Positions are in world units (the window shows 0..60 in x and y); a text's
// pen starts at (x, y) on the baseline and one character counts as one unit of width.
//
// The status line, the time line and the score banner are built texts: they end in one NUL,
// which counts in the length that centres them but ends the string the font draws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HudText {
    std::string text; // drawn up to its first NUL
    float x;
    float y;
};

// A number as a default output stream writes it: %g with 6 significant digits ("12.5", "150",
// "3.14159", "1e+06"), always with "." and no grouping, whatever the global locale.
std::string formatNumber(float value);

// The score as the banner shows it: a finite score as formatNumber writes it. With no machine at
// all (weight and cost 0) the score is not a number: it shows as 0, nothing was delivered. A
// machine of beams alone costs nothing and scores without bound: it shows as "infinite".
std::string formatScore(float score);

// The x at which a text of length (built length, NUL included) is centred on the window:
// 30 - length / 2, in double precision, stored as a float.
float centredX(std::size_t length);

// The texts drawHud shows, in drawing order: the status line, the time line, "Simulation
// Paused" while paused and not finished, then the four help lines.
std::vector<HudText> hudTexts(float weight, float cost, float time, bool paused, bool finished);

// The banner drawScore shows once a run has finished, for the given score.
HudText scoreText(float score);

// The help line for R, an addition: drawn after the four help lines, below them, in their style,
// in every state.
HudText rewindHelpText();

// The lines for the levels, additions in the style of the help: the keys of the levels and of
// undo, then "Level N: NAME" (for a level of the player's own, number 0: "Own level: NAME") with
// ", best: S" when the level has a best score (best not NaN).
std::vector<HudText> levelTexts(int number, const std::string& name, float best);

// The line under the score banner when the run beat the level's best, centred as the banner is.
HudText newBestText();
