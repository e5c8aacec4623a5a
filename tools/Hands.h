// A player's hands for the tools in tools/: builds a machine in a Fulcrix game through its mouse
// and keys, as a player builds it, in a window of 6000 by 6000 pixels (a pixel is 0.01 world
// units), and reads recipes, the steps that build a machine.
//
// A recipe has one step a line: "level N", "beam X1 Y1 X2 Y2" (drawn from the first point to the
// second), "engine X Y" (on the beam under the point), "spring X1 Y1 X2 Y2" (from the beam under
// the first point to the beam under the second); lines starting with # and blank lines are
// comments. Every step is checked by the part it should have made: a step the game refuses (the
// pointer outside the build zone, no beam under the pointer) makes nothing and reports false.
//
// The game must be in Editing (paused, not finished) with its level built (createLevel). Making a
// Hands sets Fulcrix's window size, which every game of the program shares.
#pragma once

#include "physics/Vec2.h"

#include <iosfwd>
#include <string>
#include <vector>

class Fulcrix;

// Which way an engine turns, with the key that places it. The game's engines turn clockwise.
enum class EngineTurn { kClockwise };
// "clockwise".
const char* turnName(EngineTurn turn);

struct RecipeStep {
    enum class Kind { kLevel, kBeam, kEngine, kSpring };
    Kind kind = Kind::kLevel;
    int level = 0; // kLevel: the level's number
    Vec2 a;        // kBeam, kSpring: the first point; kEngine: the point
    Vec2 b;        // kBeam, kSpring: the second point
    EngineTurn turn = EngineTurn::kClockwise;
    int line = 0; // the recipe's line, 1 for the first
};

// The recipe's steps; false with badLine set (1 for the first line) at a line that is no step.
bool readRecipe(std::istream& in, std::vector<RecipeStep>& steps, int& badLine);
// The step as its recipe line.
std::string recipeLine(const RecipeStep& step);
// The step with its points moved by offset, world units.
RecipeStep movedStep(const RecipeStep& step, const Vec2& offset);

class Hands {
public:
    explicit Hands(Fulcrix& game);

    void moveTo(const Vec2& point);
    // Each true when the game made the part.
    bool drawBeam(const Vec2& from, const Vec2& to);
    bool placeEngine(const Vec2& at, EngineTurn turn);
    bool attachSpring(const Vec2& from, const Vec2& to);
    // "level N" selects that level and clears the world, as Return does.
    bool take(const RecipeStep& step);

private:
    void drag(unsigned button, const Vec2& from, const Vec2& to);

    Fulcrix& mGame;
};
