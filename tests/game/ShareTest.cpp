// L on the desktop: the link's fragment of the machine last started goes to the log and to the
// terminal, and decodes to exactly that machine's file; before any start there is nothing to link.
#include "GameFixture.h"

#include "game/Keys.h"
#include "game/MachineFile.h"
#include "game/MachineLink.h"

#include <gtest/gtest.h>

#include <iostream>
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

} // namespace
