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

#include <cstring>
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

// base64url without padding, and back, written here from RFC 4648 for the links the test builds
// by hand.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string toBase64Url(const std::string& bytes) {
    std::string text;
    unsigned bits = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        for (count += 8; count >= 6; count -= 6) {
            text += kAlphabet[(bits >> (count - 6)) & 63];
        }
    }
    if (count > 0) {
        text += kAlphabet[(bits << (6 - count)) & 63];
    }
    return text;
}

std::string fromBase64Url(const std::string& text) {
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        bits = (bits << 6) | unsigned(std::strchr(kAlphabet, c) - kAlphabet);
        if ((count += 6) >= 8) {
            bytes += char((bits >> (count -= 8)) & 0xff);
        }
    }
    return bytes;
}

// Links past the limits: a fragment too long, a machine that inflates past a machine file's
// 8 MiB, bytes after the end of the deflate stream. Each is refused with its one line; a machine
// of exactly 8 MiB is not.
TEST(LinkTest, LinksPastTheLimitsAreRefusedWithOneLine) {
    const std::size_t most = MachineLimits::kMaxFileBytes;
    const auto fragmentOf = [](const std::string& text) { return machineLinkFragment(text); };
    const std::string machine = writeMachineText(Machine());
    const std::string good = fragmentOf(machine);
    std::string text, reason;
    ASSERT_TRUE(machineTextFromLink(good, text, reason)) << reason;
    ASSERT_EQ(text, machine);
    const std::string packed = fromBase64Url(good.substr(3));
    ASSERT_EQ("#1." + toBase64Url(packed), good);

    std::string full = machine;
    full.resize(most, ' ');
    ASSERT_TRUE(machineTextFromLink(fragmentOf(full), text, reason)) << reason;
    EXPECT_EQ(text.size(), most);

    const struct {
        const char* what;
        std::string link;
        std::string reason;
    } cases[] = {
        {"a fragment too long", "#1." + std::string(kMaxLinkChars, 'A'), "the link is too long"},
        {"a machine past 8 MiB", fragmentOf(full + " "),
         "the link is damaged: the machine in it is too large"},
        {"bytes after the stream", "#1." + toBase64Url(packed + "xyz"),
         "the link is damaged: it is damaged"},
        {"a stream cut short", "#1." + toBase64Url(packed.substr(0, packed.size() - 2)),
         "the link is damaged: it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string untouched = "untouched";
        EXPECT_FALSE(machineTextFromLink(c.link, untouched, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(untouched, "untouched");
    }
}

} // namespace
