/*
 * Writes and reads the progress file: a header, one level line, best lines in ascending level
 * order as the map iterates, and an end line. The reader parses into a local Progress and assigns
 * it only after the end line, so on any failure the caller's progress stays as it was.
 * readProgressFile first bounds the file at 64 KiB.
 */
#include "game/Progress.h"

#include "game/FloatText.h"
#include "game/LineFile.h"
#include "game/TextFile.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 10;
constexpr int kMaxLevelNumber = 9999;

// from_chars takes no sign or spaces here and must consume the whole token; the value must be 0 to
// kMaxLevelNumber. Leading zeros pass, so "best 007" and "best 7" both name level 7, and the
// second is refused as a duplicate.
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
    std::string out = "Fulcrix progress " + std::to_string(kProgressFormatVersion) +
                      "\n"
                      "# The level last played and the best score of each level.\n";
    out += "level " + std::to_string(progress.level) + "\n";
    for (const auto& [level, best] : progress.best) {
        out += "best " + std::to_string(level) + " " + numberText(best) + "\n";
    }
    return out + "end\n";
}

bool readProgressText(const std::string& text, Progress& progress, FileError& error) {
    error = FileError();
    Progress read;
    auto fail = [&error](std::size_t line, std::string what) {
        error.line = line;
        error.what = std::move(what);
        return false;
    };
    LineReader reader(text);
    int version = 0;
    if (!readFileHeader(reader, "progress", {kProgressFormatVersion}, version, error)) {
        return false;
    }
    // The level line may appear once and must come before end. Best lines may come before or after
    // it, and no line may follow end.
    bool level = false, ended = false;
    for (FileLine line; reader.next(line);) {
        const std::vector<std::string_view>& fields = line.fields;
        if (ended) {
            return fail(line.number, quotedField(fields[0]) + " after the \"end\" line");
        }
        if (fields[0] == "level" && fields.size() == 2 && !level) {
            if (!wholeNumber(fields[1], read.level)) {
                return fail(line.number, "the level is not a level number");
            }
            level = true;
        } else if (fields[0] == "best" && fields.size() == 3) {
            int which = 0;
            float best = 0.0f;
            const FloatTextError error = parseFloatText(fields[2], best);
            if (!wholeNumber(fields[1], which)) {
                return fail(line.number, "a best score for something that is not a level number");
            }
            // !(best > 0) also refuses NaN, 0 and negative scores; inf passes.
            if (error != FloatTextError::kNone || std::isnan(best) || !(best > 0.0f)) {
                return fail(line.number, "a best score that is not a number above 0");
            }
            // emplace keeps the first score for a level; a false .second means one was already
            // there.
            if (!read.best.emplace(which, best).second) {
                return fail(line.number, "a second best score for level " + std::string(fields[1]));
            }
        } else if (fields[0] == "end" && fields.size() == 1 && level) {
            ended = true;
        } else {
            return fail(line.number, quotedField(fields[0]) + " is out of its place");
        }
    }
    // A file without its end line is refused even when every line it has is valid.
    if (!ended) {
        return fail(reader.endLine(), "the file ends before its \"end\" line: it is cut short");
    }
    progress = std::move(read);
    return true;
}

bool readProgressFile(const std::string& path, Progress& progress, FileError& error) {
    error = FileError();
    std::string text;
    if (!readLineFile(path, kMaxFileBytes, "a progress file", text, error)) {
        return false;
    }
    return readProgressText(text, progress, error);
}

bool writeProgressFile(const std::string& path, const Progress& progress, std::string& reason) {
    return writeTextFile(path, writeProgressText(progress), reason);
}
