// The on-screen texts as built from the game's values: words, number format, centring, and which
// texts show in which state of the run. No window needed.
#include "render/HudText.h"
#include "render/Ribbon.h"

#include "game/Score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The values render passes to hudTexts, plus whether the score banner joins them.
struct RunValues {
    float weight;
    float cost;
    float time;
    bool paused;
    bool finished;
};

// Nothing built and time zero, paused and not finished, so only the HUD shows, with the paused
// notice.
constexpr RunValues kAtStart{0, 0, 0, true, false};

// Every text on the screen for these values, as render composes them: the HUD, then the banner.
std::vector<HudText> screenTexts(const RunValues& v) {
    // The HUD comes first and the banner is appended only when finished, so "Score" is always last
    // in drawing order.
    std::vector<HudText> texts = hudTexts(v.weight, v.cost, v.time, v.paused, v.finished);
    if (v.finished) {
        texts.push_back(scoreText(score(v.weight, v.cost)));
    }
    return texts;
}

// The part of a text the font draws: up to its first NUL.
std::string visible(const HudText& text) {
    // c_str stops at the first NUL, so a built text ending in '\0' compares equal to its shown
    // text without it.
    return text.text.c_str();
}

// Returns the first text whose visible part starts with prefix (rfind at 0 is a starts-with test);
// the pointer lives only as long as texts.
const HudText* findText(const std::vector<HudText>& texts, const std::string& prefix) {
    for (const HudText& text : texts) {
        if (visible(text).rfind(prefix, 0) == 0) {
            return &text;
        }
    }
    return nullptr;
}

TEST(HudText, TextsAndPlaces) {
    struct Case {
        const char* situation;
        RunValues values;
        std::string shown; // the visible text
        bool built;        // ends in the one NUL that counts in the centring length
        float x;
        float y;
    };
    // Centred x values fit 30 - n/2 with n the stored length, NUL included when built: "Time: 0"
    // is 7 + 1 = 8, giving 26; "Simulation Paused" is 17 with no NUL, giving 21.5; the 781.25
    // banner is 41 + 1, giving 9.
    const Case cases[] = {
        {"status at start", kAtStart, "Weight: 0kg, cost: 0.", true, 7, 4},
        {"time at start", kAtStart, "Time: 0", true, 26, 58},
        {"status line", {12.5f, 150, 0, true, false}, "Weight: 12.5kg, cost: 150.", true, 7, 4},
        {"time", {0, 0, 3.14159265f, false, false}, "Time: 3.14159", true, 23, 58},
        {"score banner",
         {50, 320, 7, true, true},
         "Score: 781.25 -- Press Return to restart!",
         true,
         9,
         28},
        {"paused notice", kAtStart, "Simulation Paused", false, 21.5f, 30},
        {"help 1", kAtStart, "Build inside blue, reach red! More mass == more score", false, 0, 55},
        {"help 2", kAtStart, "Space - start/stop simulation, G - gravity on/off,", false, 0, 52},
        {"help 3", kAtStart, "Return - clear, B - place engine, LMB - Drag or create beam,", false,
         0, 50},
        {"help 4", kAtStart, "RMB - Attach spring", false, 0, 48},
        {"no beams, score",
         {0, 0, 0.5f, true, true},
         "Score: 0 -- Press Return to restart!",
         true,
         11.5f,
         28},
        {"beams alone, score",
         {20, 0, 4, true, true},
         "Score: infinite -- Press Return to restart!",
         true,
         8,
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::vector<HudText> texts = screenTexts(c.values);
        // Six characters tell every case's text apart, e.g. "Time: " and "Score:".
        const HudText* text = findText(texts, c.shown.substr(0, 6));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.built ? c.shown + '\0' : c.shown);
        // Exact float equality holds because every expected place is a whole number or a half.
        EXPECT_EQ(text->x, c.x);
        EXPECT_EQ(text->y, c.y);
    }
}

TEST(HudText, WhatEachStateShows) {
    const std::vector<std::string> help = {"Build", "Space", "Return", "RMB"};
    struct Case {
        const char* state;
        RunValues values;
        std::vector<std::string> order; // prefixes of the texts, in drawing order
    };
    const Case cases[] = {
        {"Editing",
         {1, 2, 3, true, false},
         {"Weight", "Time", "Simulation", "Build", "Space", "Return", "RMB"}},
        {"Running", {1, 2, 3, false, false}, {"Weight", "Time", "Build", "Space", "Return", "RMB"}},
        {"Finished",
         {1, 2, 3, true, true},
         {"Weight", "Time", "Build", "Space", "Return", "RMB", "Score"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::vector<HudText> texts = screenTexts(c.values);
        // Equal sizes also rule out any extra text beyond the listed prefixes.
        ASSERT_EQ(texts.size(), c.order.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(visible(texts[i]).rfind(c.order[i], 0), 0u) << visible(texts[i]);
        }
    }
}

// Numbers follow a default stream's six significant digits, switching to exponent form outside its
// range (1e-05, 1.23457e+06); formatScore differs only for NaN, shown as "0", and infinity, shown
// as "infinite".
TEST(HudText, NumbersAsADefaultStreamWritesThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* number;
        const char* score;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {12.5f, "12.5", "12.5"},
        {150, "150", "150"},
        {3.14159265f, "3.14159", "3.14159"},
        {0.0001f, "0.0001", "0.0001"},
        {0.00001f, "1e-05", "1e-05"},
        {123456, "123456", "123456"},
        {1234567, "1.23457e+06", "1.23457e+06"},
        {-2.5f, "-2.5", "-2.5"},
        {nan, "nan", "0"},
        {inf, "inf", "infinite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(formatNumber(c.value), c.number);
        EXPECT_EQ(formatScore(c.value), c.score);
    }
}

// These figures fit 30 - n/2, so an empty text sits at the centre and each character takes one
// world unit.
TEST(HudText, CentringCountsTheBuiltLength) {
    EXPECT_EQ(centredX(8), 26.0f);
    EXPECT_EQ(centredX(17), 21.5f);
    EXPECT_EQ(centredX(0), 30.0f);
    // 60 characters span the window; longer texts start left of it.
    EXPECT_EQ(centredX(60), 0.0f);
    EXPECT_EQ(centredX(61), -0.5f);
}

// Corners run p - h, p + h, q + h, q - h, where h is the unit normal (-dy, dx) scaled by
// halfWidth; for (0,0)-(3,4) with width 5, h is (-4, 3), so corner 0 is (4, -3).
TEST(Ribbon, CornersAroundTheSegment) {
    struct Case {
        const char* shape;
        Vec2 p, q;
        float halfWidth;
        std::array<Vec2, 4> corners;
    };
    // Coinciding ends give four corners on the point itself, not NaN from a zero length.
    const Case cases[] = {
        {"along x", {1, 2}, {5, 2}, 0.5f, {{{1, 1.5f}, {1, 2.5f}, {5, 2.5f}, {5, 1.5f}}}},
        {"down y", {3, 8}, {3, 4}, 1, {{{2, 8}, {4, 8}, {4, 4}, {2, 4}}}},
        {"3-4-5 diagonal", {0, 0}, {3, 4}, 5, {{{4, -3}, {-4, 3}, {-1, 7}, {7, 1}}}},
        {"ends coincide", {7, 7}, {7, 7}, 0.5f, {{{7, 7}, {7, 7}, {7, 7}, {7, 7}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const Ribbon ribbon = makeRibbon(c.p, c.q, c.halfWidth);
        for (int i = 0; i < 4; ++i) {
            // The normal is divided by the segment length, so corners are compared within 1e-5
            // rather than exactly.
            EXPECT_NEAR(ribbon.corners[i].x, c.corners[i].x, 1e-5f) << "corner " << i;
            EXPECT_NEAR(ribbon.corners[i].y, c.corners[i].y, 1e-5f) << "corner " << i;
        }
    }
}

} // namespace
