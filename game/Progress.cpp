#include "game/Progress.h"

#include "game/FloatText.h"
#include "game/TextFile.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 10;
constexpr int kMaxLevelNumber = 9999;

bool wholeNumber(std::string_view token, int& value) {
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size() && value >= 0 &&
           value <= kMaxLevelNumber;
}

std::string numberText(float value) {
    return floatText(value);
}

} // namespace

std::string writeProgressText(const Progress& progress) {
    std::string out = "Fulcrix progress 1\n"
                      "# The level last played and the best score of each level.\n";
    out += "level " + std::to_string(progress.level) + "\n";
    for (const auto& [level, best] : progress.best) {
        out += "best " + std::to_string(level) + " " + numberText(best) + "\n";
    }
    return out + "end\n";
}

bool readProgressText(const std::string& text, Progress& progress, MachineError& error) {
    error = MachineError();
    Progress read;
    bool header = false, level = false, ended = false;
    std::size_t number = 0, pos = 0;
    auto fail = [&error](std::size_t line, std::string what) {
        error.line = line;
        error.what = std::move(what);
        return false;
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::istringstream line(text.substr(pos, end - pos));
        pos = end + 1;
        ++number;
        std::vector<std::string> fields;
        for (std::string field; line >> field;) {
            fields.push_back(field);
        }
        if (fields.empty() || fields[0][0] == '#') {
            continue;
        }
        if (ended) {
            return fail(number, "\"" + fields[0].substr(0, 32) + "\" after the \"end\" line");
        }
        if (!header) {
            if (number != 1 || fields.size() != 3 || fields[0] != "Fulcrix" ||
                fields[1] != "progress" || fields[2] != "1") {
                return fail(1, "not a Fulcrix progress file: its first line is not "
                               "\"Fulcrix progress 1\"");
            }
            header = true;
        } else if (fields[0] == "level" && fields.size() == 2 && !level) {
            if (!wholeNumber(fields[1], read.level)) {
                return fail(number, "the level is not a level number");
            }
            level = true;
        } else if (fields[0] == "best" && fields.size() == 3) {
            int which = 0;
            float best = 0.0f;
            const std::string& token = fields[2];
            const FloatTextError error = parseFloatText(token, best);
            if (!wholeNumber(fields[1], which)) {
                return fail(number, "a best score for something that is not a level number");
            }
            if (error != FloatTextError::kNone || std::isnan(best) || !(best > 0.0f)) {
                return fail(number, "a best score that is not a number above 0");
            }
            if (!read.best.emplace(which, best).second) {
                return fail(number, "a second best score for level " + fields[1]);
            }
        } else if (fields[0] == "end" && fields.size() == 1 && level) {
            ended = true;
        } else {
            return fail(number, "\"" + fields[0].substr(0, 32) + "\" is out of its place");
        }
    }
    if (!header) {
        return fail(0, "the file is empty: not a Fulcrix progress file");
    }
    if (!ended) {
        return fail(number + 1, "the file ends before its \"end\" line: it is cut short");
    }
    progress = std::move(read);
    return true;
}

bool readProgressFile(const std::string& path, Progress& progress, MachineError& error) {
    error = MachineError();
    std::string text;
    if (!readTextFile(path, kMaxFileBytes, "a progress file", text, error.what)) {
        return false;
    }
    return readProgressText(text, progress, error);
}

bool writeProgressFile(const std::string& path, const Progress& progress, std::string& reason) {
    return writeTextFile(path, writeProgressText(progress), reason);
}
