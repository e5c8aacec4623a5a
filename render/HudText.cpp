#include "render/HudText.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

// The middle of the 60-unit-wide world.
constexpr double kCentreX = 30.0;

// Where the texts stand, in world units.
constexpr float kStatusX = 7.0f;
constexpr float kStatusY = 4.0f;
constexpr float kTimeY = 58.0f;
constexpr float kPausedY = 30.0f;
constexpr float kHelpX = 0.0f;
constexpr float kScoreY = 28.0f;

const char* const kPausedText = "Simulation Paused";

struct HelpLine {
    const char* text;
    float y;
};
const HelpLine kHelpLines[] = {
    {"Build inside blue, reach red! More mass == more score", 55.0f},
    {"Space - start/stop simulation, G - gravity on/off,", 52.0f},
    {"Return - clear, B - place engine, LMB - Drag or create beam,", 50.0f},
    {"RMB - Attach spring", 48.0f},
};
// The line for R, added below the four: two units lower, as the lines above it are.
const HelpLine kRewindHelpLine = {"R - rewind to the last start", 46.0f};
// The lines for the levels and undo, added below it in the same way.
const HelpLine kLevelHelpLine = {"PgUp/PgDn - level, Ctrl+Z - undo, Ctrl+Y - redo", 44.0f};
constexpr float kLevelY = 42.0f;
// The line under the score banner when the run beat the level's best.
constexpr float kNewBestY = 26.0f;
const char* const kNewBestText = "New best on this level!";

// A stream with the default settings and the classic "C" locale.
std::ostringstream textStream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// Closes a built text: one NUL, which counts in its length and ends what is drawn.
std::string built(std::ostringstream& stream) {
    stream << '\0';
    return stream.str();
}

HudText centred(std::string text, float y) {
    const float x = centredX(text.size());
    return HudText{std::move(text), x, y};
}

} // namespace

std::string formatNumber(float value) {
    std::ostringstream stream = textStream();
    stream << value;
    return stream.str();
}

std::string formatScore(float score) {
    if (std::isnan(score)) {
        return "0";
    }
    if (std::isinf(score)) {
        return "infinite";
    }
    return formatNumber(score);
}

float centredX(std::size_t length) {
    return static_cast<float>(kCentreX - static_cast<double>(length) * 0.5);
}

std::vector<HudText> hudTexts(float weight, float cost, float time, bool paused, bool finished) {
    std::vector<HudText> texts;

    std::ostringstream status = textStream();
    status << "Weight: " << weight << "kg, cost: " << cost << ".";
    texts.push_back(HudText{built(status), kStatusX, kStatusY});

    std::ostringstream clock = textStream();
    clock << "Time: " << time;
    texts.push_back(centred(built(clock), kTimeY));

    if (paused && !finished) {
        const std::string pausedText = kPausedText;
        texts.push_back(HudText{pausedText, centredX(pausedText.size()), kPausedY});
    }

    for (const HelpLine& line : kHelpLines) {
        texts.push_back(HudText{line.text, kHelpX, line.y});
    }
    return texts;
}

HudText scoreText(float score) {
    std::ostringstream banner = textStream();
    banner << "Score: " << formatScore(score) << " -- Press Return to restart!";
    return centred(built(banner), kScoreY);
}

HudText rewindHelpText() {
    return HudText{kRewindHelpLine.text, kHelpX, kRewindHelpLine.y};
}

std::vector<HudText> levelTexts(int number, const std::string& name, float best) {
    std::ostringstream line = textStream();
    if (number > 0) {
        line << "Level " << number << ": " << name;
    } else {
        line << "Own level: " << name;
    }
    if (!std::isnan(best)) {
        line << ", best: " << formatScore(best);
    }
    return {HudText{kLevelHelpLine.text, kHelpX, kLevelHelpLine.y},
            HudText{line.str(), kHelpX, kLevelY}};
}

HudText newBestText() {
    return centred(std::string(kNewBestText) + '\0', kNewBestY);
}
