/*
 * Drives a Fulcrix game as a player would, to build machines from recipes. readRecipe parses text
 * lines into RecipeSteps, and Hands::take turns each step into pointer motion, button drags or key
 * presses on a 6000-pixel square window. Each step's success is read back from the game's beam,
 * engine or spring count. recipeLine writes a step back in the recipe's format, and movedStep
 * shifts a step's points.
 */
#include "tools/Hands.h"

#include "game/Fulcrix.h"
#include "game/Keys.h"

#include <cmath>
#include <istream>
#include <sstream>

namespace {

constexpr unsigned kWindowPixels = 6000;
// The world's width and height, world units, which the window shows whole.
constexpr float kWorldUnitsAcross = 60.0f;

unsigned pixel(float world) {
    // World units map to pixels at 6000 / 60 = 100 per unit, rounded to nearest: x 7.5 gives pixel
    // 750.
    return unsigned(std::lround(world / kWorldUnitsAcross * float(kWindowPixels)));
}

unsigned pixelX(const Vec2& point) {
    return pixel(point.x);
}

unsigned pixelY(const Vec2& point) {
    // Rows count downward from the top, so y is flipped: y 25 gives row 6000 - 2500 = 3500.
    return kWindowPixels - pixel(point.y);
}

// The key that places an engine turning this way.
int engineKey(EngineTurn turn) {
    // Every turn the switch lists ends at B.
    switch (turn) {
    case EngineTurn::kClockwise:
        break;
    }
    return Key::kB;
}

} // namespace

const char* turnName(EngineTurn turn) {
    switch (turn) {
    case EngineTurn::kClockwise:
        break;
    }
    return "clockwise";
}

bool readRecipe(std::istream& in, std::vector<RecipeStep>& steps, int& badLine) {
    std::string text;
    int lineNumber = 0;
    // Lines are counted before any skipping, so badLine is the file's own line number, with blank
    // and '#' lines included.
    while (std::getline(in, text)) {
        ++lineNumber;
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#') {
            continue;
        }
        RecipeStep step;
        step.line = lineNumber;
        bool read = false;
        // An unknown first word leaves read false, which fails the line.
        if (word == "level") {
            step.kind = RecipeStep::Kind::kLevel;
            read = bool(line >> step.level);
        } else if (word == "beam" || word == "spring") {
            step.kind = word == "beam" ? RecipeStep::Kind::kBeam : RecipeStep::Kind::kSpring;
            read = bool(line >> step.a.x >> step.a.y >> step.b.x >> step.b.y);
        } else if (word == "engine") {
            step.kind = RecipeStep::Kind::kEngine;
            read = bool(line >> step.a.x >> step.a.y);
        }
        std::string rest;
        // A trailing extra word also fails the line. Steps parsed before the failure stay in
        // steps.
        if (!read || line >> rest) {
            badLine = lineNumber;
            return false;
        }
        steps.push_back(step);
    }
    // Input with no steps still counts as success.
    return true;
}

std::string recipeLine(const RecipeStep& step) {
    std::ostringstream line;
    switch (step.kind) {
    case RecipeStep::Kind::kLevel:
        line << "level " << step.level;
        break;
    case RecipeStep::Kind::kBeam:
    case RecipeStep::Kind::kSpring:
        // Default stream formatting uses six significant digits, so 22.5 prints as 22.5.
        line << (step.kind == RecipeStep::Kind::kBeam ? "beam " : "spring ") << step.a.x << " "
             << step.a.y << " " << step.b.x << " " << step.b.y;
        break;
    case RecipeStep::Kind::kEngine:
        line << "engine " << step.a.x << " " << step.a.y;
        break;
    }
    return line.str();
}

RecipeStep movedStep(const RecipeStep& step, const Vec2& offset) {
    RecipeStep moved = step;
    // Level steps have no points to move.
    if (step.kind != RecipeStep::Kind::kLevel) {
        moved.a = step.a + offset;
        moved.b = step.b + offset;
    }
    return moved;
}

Hands::Hands(Fulcrix& game) : mGame(game) {
    // The screen size is static, so it holds for every Fulcrix in the process.
    Fulcrix::sScreenWidth = kWindowPixels;
    Fulcrix::sScreenHeight = kWindowPixels;
}

void Hands::moveTo(const Vec2& point) {
    mGame.mouseMotion(nullptr, pixelX(point), pixelY(point), 0, 0);
}

void Hands::drag(unsigned button, const Vec2& from, const Vec2& to) {
    moveTo(from);
    mGame.mouseButtonDown(nullptr, button, pixelX(from), pixelY(from));
    moveTo(to);
    mGame.mouseButtonUp(nullptr, button, pixelX(to), pixelY(to));
}

bool Hands::drawBeam(const Vec2& from, const Vec2& to) {
    const std::size_t beams = mGame.mBeams.size();
    drag(MouseButton::kLeft, from, to);
    // A refused beam leaves the count unchanged, so the step reads as refused.
    return mGame.mBeams.size() == beams + 1;
}

bool Hands::placeEngine(const Vec2& at, EngineTurn turn) {
    const std::size_t engines = mGame.mEngines.size();
    moveTo(at);
    mGame.keyDown(nullptr, engineKey(turn));
    return mGame.mEngines.size() == engines + 1;
}

bool Hands::attachSpring(const Vec2& from, const Vec2& to) {
    const std::size_t springs = mGame.mSprings.size();
    drag(MouseButton::kRight, from, to);
    return mGame.mSprings.size() == springs + 1;
}

bool Hands::take(const RecipeStep& step) {
    switch (step.kind) {
    case RecipeStep::Kind::kLevel:
        if (!mGame.selectLevel(step.level)) {
            return false;
        }
        // A selected level starts from an empty world.
        mGame.clearWorld();
        return true;
    case RecipeStep::Kind::kBeam:
        return drawBeam(step.a, step.b);
    case RecipeStep::Kind::kEngine:
        return placeEngine(step.a, step.turn);
    case RecipeStep::Kind::kSpring:
        return attachSpring(step.a, step.b);
    }
    // Reached only for a kind the switch does not list.
    return false;
}
