// The level file's reader on arbitrary file contents.
//
// A refused file must be refused with one line of printable text naming a line of the file (or
// the file as a whole), and leave the level as it was. An accepted level must be within the
// documented limits, every outline convex, counter-clockwise and inside the world; and the game
// must take it: it builds the level, a beam drawn in the build zone falls for a few frames, and
// the goal test and the contact pass meet the level's ground. The sanitizers catch any read out
// of bounds or undefined behaviour, libFuzzer's limits a hang or an allocation out of bounds.
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "kernel/Logger.h"
#include "kernel/MessageBox.h"
#include "physics/Ground.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFrames = 5;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "level fuzzer: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines + (!text.empty() && text.back() != '\n');
}

bool printableLine(const std::string& text) {
    for (char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return !text.empty();
}

bool convexInside(const Polygon& outline) {
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n], c = outline[(i + 2) % n];
        const double turn =
            (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        if (!(turn > 0.0) || !(a.x >= 0.0f && a.x <= 60.0f && a.y >= 0.0f && a.y <= 60.0f)) {
            return false;
        }
    }
    return n >= LevelLimits::kMinCorners && n <= LevelLimits::kMaxCorners;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Logger::writeNothing();
    setMessageBoxHandler([](const std::string& caption, const std::string& text,
                            MessageBoxButtons) -> MessageBoxResult {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        fail("the game reported a failed check");
    });
    Fulcrix::sScreenWidth = 600;
    Fulcrix::sScreenHeight = 600;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelMap level;
    level.name = "untouched";
    FileError error;
    if (!readLevelText(text, level, error)) {
        require(level.name == "untouched", "a refused level changed the level");
        require(printableLine(error.what), "an error is not one line of printable text");
        require(error.line <= lineCount(text) + 1, "an error names a line the file does not have");
        return 0;
    }

    require(!level.ground.empty() && level.ground.size() <= LevelLimits::kMaxPieces,
            "an accepted level has no ground or too many pieces");
    require(level.name.size() <= LevelLimits::kMaxNameLength, "an accepted name is too long");
    for (const Polygon& piece : level.ground) {
        require(convexInside(piece), "an accepted piece is not convex, counter-clockwise, inside");
    }
    require(convexInside(level.buildZone) && convexInside(level.goalZone),
            "an accepted zone is not convex, counter-clockwise, inside");
    // A convex piece inside the world's square is no wider than the square (up to the rounding of
    // the width) across one of its edges.
    const float thinnest = Physics::Ground::enclosedByItsBox(level.ground).thinnestPiece();
    require(thinnest >= 0.0f && thinnest <= kWorldSize * (1.0f + 1e-5f),
            "the thinnest piece is out of the world");

    // The game plays it: a beam across the build zone's middle, falling for a few frames.
    Fulcrix game;
    game.mMachineFile.clear();
    game.playOwnLevel(level);
    game.createLevel();
    Vec2 middle(0.0f, 0.0f);
    for (const Vec2& v : level.buildZone) {
        middle += v * 0.25f;
    }
    game.mouseMotion(nullptr, 0, 0, 0, 0);
    game.createBeam(middle - Vec2(1.0f, 0.0f), middle + Vec2(1.0f, 0.0f));
    game.keyDown(nullptr, Key::kSpace);
    for (int i = 0; i < kFrames; ++i) {
        game.update(nullptr, 1.0f / 60.0f);
    }
    return 0;
}
