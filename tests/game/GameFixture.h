// A game state of its own for each test (or each case of a table), driven through its input
// operations with window pixels of an 800 by 600 window, as the kernel would. No window is opened:
// createLevel stands in for init. The whole test process runs in a temporary working directory (the
// game writes log.txt there) and answers every message box with Ignore, so no test waits for a
// person.
#pragma once

#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Physics {
class Body;
}

// Window pixels of an 800 by 600 window for a world point (nearest pixel).
inline unsigned pixelX(float worldX) {
    return unsigned(std::lround(worldX / 60.0f * 800.0f));
}
inline unsigned pixelY(float worldY) {
    return unsigned(std::lround(600.0f - worldY * 10.0f));
}

// One game with its level, and the player's hands on an 800 by 600 window.
struct GameSession {
    GameSession() {
        Fulcrix::sScreenWidth = 800;
        Fulcrix::sScreenHeight = 600;
        game.createLevel();
    }

    void moveTo(Vec2 p) { game.mouseMotion(nullptr, pixelX(p.x), pixelY(p.y), 0, 0); }
    void press(unsigned button, Vec2 p) {
        game.mouseButtonDown(nullptr, button, pixelX(p.x), pixelY(p.y));
    }
    void release(unsigned button, Vec2 p) {
        game.mouseButtonUp(nullptr, button, pixelX(p.x), pixelY(p.y));
    }
    void click(unsigned button, Vec2 from, Vec2 to) {
        moveTo(from);
        press(button, from);
        moveTo(to);
        release(button, to);
    }
    void keyAt(int key, Vec2 p) {
        moveTo(p);
        game.keyDown(nullptr, key);
    }
    void key(int key) { game.keyDown(nullptr, key); }

    // The beam the tests build on: from (10, 10) to (14, 10), mass 4, inside the build zone.
    Physics::Body* makeBeam(Vec2 from = {10, 10}, Vec2 to = {14, 10}) {
        game.createBeam(from, to);
        return game.mBeams.empty() ? nullptr : game.mBeams.back();
    }

    Fulcrix game;
};

class GameTest : public ::testing::Test, public GameSession {};

// Replays a player's session through the game's input operations. Around each frame's update,
// beforeFrame(game, dt) and afterFrame(game), where given.
inline void replay(GameSession& t, const std::vector<Scenes::PlayerEvent>& events,
                   const std::function<void(Fulcrix&, float)>& beforeFrame = nullptr,
                   const std::function<void(const Fulcrix&)>& afterFrame = nullptr) {
    for (const Scenes::PlayerEvent& e : events) {
        switch (e.kind) {
        case Scenes::PlayerEvent::kMove:
            t.moveTo(e.at);
            break;
        case Scenes::PlayerEvent::kPress:
            t.press(unsigned(e.code), e.at);
            break;
        case Scenes::PlayerEvent::kRelease:
            t.release(unsigned(e.code), e.at);
            break;
        case Scenes::PlayerEvent::kKey:
            t.key(e.code);
            break;
        case Scenes::PlayerEvent::kFrame:
            if (beforeFrame) {
                beforeFrame(t.game, e.dt);
            }
            t.game.update(nullptr, e.dt);
            if (afterFrame) {
                afterFrame(t.game);
            }
            break;
        }
    }
}

// The lines of log.txt in the working directory so far.
int countLogLines(const std::string& text);
std::string lastLogLines(int count);
