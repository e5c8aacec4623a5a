// L on the desktop: the link's fragment of the machine last started goes to the log and to the
// terminal, and decodes to exactly that machine's file; before any start there is nothing to link.
// The game's own deflate, which writes every link: zlib reads back what it wrote.
#include "GameFixture.h"
#include "RewindSupport.h"

#include "game/Keys.h"
#include "game/MachineFile.h"
#include "game/MachineLink.h"
#include "game/link/Compression.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>

namespace {

class ShareTest : public GameTest {
protected:
    ShareTest() { game.mMachineFile.clear(); }

    // L, with what it writes to standard output.
    std::string pressL() {
        std::ostringstream out;
        std::streambuf* before = std::cout.rdbuf(out.rdbuf());
        key(Key::kL);
        std::cout.rdbuf(before);
        return out.str();
    }
};

TEST_F(ShareTest, LinksTheMachineLastStartedInEveryState) {
    EXPECT_EQ(pressL(), "");
    EXPECT_EQ(lastLogLines(1), "No link: no machine has been started yet\n");

    makeBeam();
    makeBeam({10, 14}, {15, 14});
    const std::string started = writeMachineText(game.machineNow());
    key(Key::kSpace);
    for (int frame = 0; frame < 30; ++frame) {
        game.update(nullptr, 1.0f / 60.0f);
    }
    const std::string printed = pressL(); // running: the machine as it started, not as it is
    ASSERT_EQ(printed.rfind("Link: #1.", 0), 0u) << printed;
    const std::string fragment = printed.substr(6, printed.size() - 7);
    EXPECT_EQ(lastLogLines(1), "Link: " + fragment + "\n");
    std::string text;
    std::string reason;
    ASSERT_TRUE(machineTextFromLink(fragment, text, reason)) << reason;
    EXPECT_EQ(text, started);
}

// Inputs that reach each part of the writer: no symbol but the block's end, one literal, runs
// longer than a match (258) and than the window (32 KiB), matches at the window's far end, bytes
// that never repeat, and more symbols than one block holds.
TEST(Deflate, ZlibInflatesWhatTheGameWrites) {
    std::mt19937 random(5);
    std::string noise(200000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string farMatches = noise.substr(0, 32768 - 3) + noise.substr(0, 600);
    std::string digits;
    while (digits.size() < 300000) {
        digits += std::to_string(random() % 100000) + (random() % 7 ? " " : "\n");
    }
    const struct {
        const char* kind;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"a long run", std::string(100000, 'a')},
        {"a match at the window's end", farMatches},
        {"noise", noise},
        {"many blocks of numbers", digits},
        {"a machine file", writeMachineText(fallingIntoGoal())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string packed = deflateRaw(c.data);
        std::string back;
        std::string reason;
        ASSERT_TRUE(inflateRaw(packed, c.data.size(), back, reason)) << reason;
        EXPECT_TRUE(back == c.data);
        EXPECT_EQ(deflateRaw(c.data), packed);
    }
    // It compresses: what repeats takes little room.
    EXPECT_LT(deflateRaw(std::string(100000, 'a')).size(), 200u);
    EXPECT_LT(deflateRaw(digits).size(), digits.size() / 2);
}

} // namespace
