/*
 * Parses the level text format into a LevelMap and gathers a folder of numbered level files.
 * readLevelText caps the size and runs a Parser, which splits the text into lines that are not
 * blank or comments and checks the header. It then takes name, build, goal, ground lines and end,
 * in that fixed order, through expect, and checks each outline with readOutline and outlineFault.
 * Each failure records one line number and message and stops the parse; the level is written only
 * at the end, so a failed parse leaves it as it was.
 */
#include "game/LevelFile.h"

#include "game/FloatText.h"
#include "kernel/Logger.h"

#include <algorithm>
#include <dirent.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// 2π: the exterior angles of a convex counter-clockwise outline sum to this.
constexpr double kFullTurn = 6.283185307179586;
// How far a polygon's summed turning may be from one full turn, radians: a star that turns twice
// is off by a whole turn.
constexpr double kTurnTolerance = 1e-3;

// The lines of a text that are not blank or comments.
std::vector<FileLine> splitLines(const std::string& text) {
    std::vector<FileLine> lines;
    LineReader reader(text);
    for (FileLine line; reader.next(line);) {
        lines.push_back(line);
    }
    return lines;
}

// What is wrong with an outline of the level, or "".
std::string outlineFault(const Polygon& outline) {
    // The message writes out 60 by hand, so it must be kept in step with kWorldSize.
    const float world = kWorldSize;
    for (const Vec2& v : outline) {
        // The range is written negated so that a NaN corner also fails.
        if (!(v.x >= 0.0f && v.x <= world && v.y >= 0.0f && v.y <= world)) {
            return "a corner lies outside the world (0 to 60 in x and y)";
        }
    }
    // Every turn to the left, and one full turn in all: convex and counter-clockwise.
    const std::size_t n = outline.size();
    // left and right record whether every turn so far was strictly left or strictly right; a zero
    // turn, from a straight or repeated corner, clears both.
    bool left = true, right = true;
    double turning = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % n];
        const Vec2 c = outline[(i + 2) % n];
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
        const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
        // This is the cross product of edge a→b and edge b→c, and it is positive for a left turn.
        // Example: the square (0,0),(1,0),(1,1),(0,1) gives 1 at every corner.
        const double turn = ux * vy - uy * vx;
        left = left && turn > 0.0;
        right = right && turn < 0.0;
        // atan2 of the cross and the dot product is the signed exterior angle at b; the square's
        // four angles of π/2 add up to one full turn.
        turning += std::atan2(turn, ux * vx + uy * vy);
    }
    // The outline is reported as clockwise only when every turn is to the right and they add up to
    // one turn; anything else falls through to not convex.
    if (right && std::fabs(turning + kFullTurn) < kTurnTolerance) {
        return "the corners run clockwise: they must run counter-clockwise";
    }
    // A star whose turns are all left sums to two full turns, so the total catches it where the
    // signs alone do not.
    if (!left || std::fabs(turning - kFullTurn) >= kTurnTolerance) {
        return "the outline is not convex";
    }
    return "";
}

// Parser holds a reference to the text, which must outlive it; mNext walks mLines, and fail fills
// mError and returns false.
class Parser {
public:
    explicit Parser(const std::string& text) : mText(text), mLines(splitLines(text)) {}

    bool parse(LevelMap& level);
    const FileError& error() const { return mError; }

private:
    bool fail(std::size_t line, std::string what) {
        mError.line = line;
        mError.what = std::move(what);
        return false;
    }
    // The next line, which must start with keyword.
    bool expect(const char* keyword, const FileLine*& line);
    bool readOutline(const FileLine& line, std::size_t minCorners, std::size_t maxCorners,
                     Polygon& outline);
    bool readHeader();

    const std::string& mText;
    std::vector<FileLine> mLines;
    std::size_t mNext = 0;
    FileError mError;
};

bool Parser::expect(const char* keyword, const FileLine*& line) {
    if (mNext == mLines.size()) {
        const std::size_t after = mLines.empty() ? 1 : mLines.back().number + 1;
        return fail(after, std::string("the file ends before its \"") + keyword +
                               "\" line: it is cut short");
    }
    line = &mLines[mNext++];
    // Lines from splitLines are not blank, so each one has a first field.
    if (line->fields[0] != keyword) {
        return fail(line->number,
                    quotedField(line->fields[0]) + " where the \"" + keyword + "\" line belongs");
    }
    return true;
}

bool Parser::readOutline(const FileLine& line, std::size_t minCorners, std::size_t maxCorners,
                         Polygon& outline) {
    // fields[0] is the keyword and the rest are numbers. Example: a build line with 8 values gives
    // 4 corners.
    const std::size_t values = line.fields.size() - 1;
    if (values % 2 != 0) {
        return fail(line.number, "an odd count of numbers: every corner is X Y");
    }
    const std::size_t corners = values / 2;
    if (corners < minCorners || corners > maxCorners) {
        // This reads as "4" for zones and "3 to 16" for ground pieces.
        const std::string range = minCorners == maxCorners ? std::to_string(minCorners)
                                                           : std::to_string(minCorners) + " to " +
                                                                 std::to_string(maxCorners);
        return fail(line.number, std::to_string(corners) + " corners: a " +
                                     std::string(line.fields[0]) + " has " + range);
    }
    outline.clear();
    for (std::size_t i = 0; i < corners; ++i) {
        float xy[2];
        for (int k = 0; k < 2; ++k) {
            const std::string_view token = line.fields[1 + 2 * i + k];
            if (parseFloatText(token, xy[k]) != FloatTextError::kNone) {
                return fail(line.number, quotedField(token) + " is not a number");
            }
            if (!std::isfinite(xy[k])) {
                return fail(line.number, quotedField(token) + " is not a finite number");
            }
        }
        outline.emplace_back(xy[0], xy[1]);
    }
    const std::string fault = outlineFault(outline);
    // An empty fault means success; otherwise fail records it and returns false.
    return fault.empty() || fail(line.number, std::string(line.fields[0]) + ": " + fault);
}

bool Parser::readHeader() {
    LineReader reader(mText);
    int version = 0;
    if (!readFileHeader(reader, "level", {kLevelFormatVersion}, version, mError)) {
        return false;
    }
    // readFileHeader reads the header through its own reader, so mNext must skip the same line in
    // mLines.
    mNext = 1; // the header is the first of mLines
    return true;
}

bool Parser::parse(LevelMap& level) {
    if (!readHeader()) {
        return false;
    }
    const FileLine* line = nullptr;
    if (!expect("name", line)) {
        return false;
    }
    if (line->fields.size() < 2) {
        return fail(line->number, "the level has no name");
    }
    // The name: the rest of the line after "name", from its first field to its last.
    const std::string_view first = line->fields[1], last = line->fields.back();
    // The view spans from the start of the first field to the end of the last, which keeps the
    // spaces between words; this relies on both fields pointing into the same text.
    const std::string_view name(first.data(), last.data() + last.size() - first.data());
    if (name.size() > LevelLimits::kMaxNameLength) {
        return fail(line->number, "a name of " + std::to_string(name.size()) +
                                      " characters: at most " +
                                      std::to_string(LevelLimits::kMaxNameLength));
    }
    for (char c : name) {
        // Only bytes 0x20 to 0x7e pass, whether char is signed or not, so tabs and the bytes of
        // UTF-8 sequences are refused.
        if (!(c >= 0x20 && c < 0x7f)) {
            return fail(line->number, "the name holds a character that is not printable ASCII");
        }
    }
    // The level is built in a copy and moved in only after every check. number is carried over
    // because the text does not hold it.
    LevelMap read;
    read.number = level.number;
    read.name = std::string(name);

    const FileLine* build = nullptr;
    const FileLine* goal = nullptr;
    if (!expect("build", build) ||
        !readOutline(*build, LevelLimits::kZoneCorners, LevelLimits::kZoneCorners,
                     read.buildZone) ||
        !expect("goal", goal) ||
        !readOutline(*goal, LevelLimits::kZoneCorners, LevelLimits::kZoneCorners, read.goalZone)) {
        return false;
    }

    std::vector<std::size_t> pieceLines;
    // Ground lines are taken as long as they come; the first line of another kind ends the run.
    while (mNext < mLines.size() && mLines[mNext].fields[0] == "ground") {
        const FileLine& piece = mLines[mNext++];
        // This is checked before adding, so the error blames the 33rd ground line itself.
        if (read.ground.size() == LevelLimits::kMaxPieces) {
            return fail(piece.number, "more than the " + std::to_string(LevelLimits::kMaxPieces) +
                                          " ground pieces a level may have");
        }
        read.ground.emplace_back();
        if (!readOutline(piece, LevelLimits::kMinCorners, LevelLimits::kMaxCorners,
                         read.ground.back())) {
            return false;
        }
        // These line numbers are kept in step with read.ground, for the zone message below.
        pieceLines.push_back(piece.number);
    }
    if (read.ground.empty()) {
        const FileLine* none = nullptr;
        // With no ground line at all, expect consumes whatever line stands here and fails, saying
        // it is where the ground line belongs.
        if (!expect("ground", none)) {
            return false;
        }
    }
    const FileLine* end = nullptr;
    if (!expect("end", end)) {
        return false;
    }
    if (end->fields.size() != 1) {
        return fail(end->number, "the \"end\" line has values after it");
    }
    // Anything after end, even a second end, is refused.
    if (mNext < mLines.size()) {
        return fail(mLines[mNext].number,
                    quotedField(mLines[mNext].fields[0]) + " after the \"end\" line");
    }

    // The zones must have open space at their middles.
    const struct {
        const Polygon& zone;
        const FileLine* line;
        const char* what;
    } zones[] = {{read.buildZone, build, "build"}, {read.goalZone, goal, "goal"}};
    for (const auto& z : zones) {
        Vec2 middle(0.0f, 0.0f);
        for (const Vec2& v : z.zone) {
            // This is the average of the four corners; readOutline has already made sure a zone
            // has exactly four.
            middle += v * 0.25f;
        }
        for (std::size_t i = 0; i < read.ground.size(); ++i) {
            // Only the middle point is tested, so a zone that overlaps the ground elsewhere still
            // passes.
            if (pointInPolygon(read.ground[i], middle)) {
                return fail(z.line->number, std::string("the ") + z.what +
                                                " zone lies inside the ground piece of line " +
                                                std::to_string(pieceLines[i]));
            }
        }
    }

    level = std::move(read);
    return true;
}

} // namespace

bool readLevelText(const std::string& text, LevelMap& level, FileError& error) {
    // The error is cleared first, so a success returns an empty error.
    error = FileError();
    if (text.size() > LevelLimits::kMaxFileBytes) {
        error.what = "larger than the " + std::to_string(LevelLimits::kMaxFileBytes) +
                     " bytes a level file may have";
        return false;
    }
    Parser parser(text);
    if (!parser.parse(level)) {
        error = parser.error();
        return false;
    }
    return true;
}

int levelNumberOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dash = base.find('-');
    // The number is one or two digits before the first dash. Example: "03-wall.txt" gives 3, while
    // "-a.txt" and "123-x.txt" give 0.
    if (dash == std::string::npos || dash == 0 || dash > 2) {
        return 0;
    }
    int number = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (base[i] < '0' || base[i] > '9') {
            return 0;
        }
        number = number * 10 + (base[i] - '0');
    }
    return number;
}

bool readLevelFile(const std::string& path, LevelMap& level, FileError& error) {
    error = FileError();
    std::string text;
    if (!readLineFile(path, LevelLimits::kMaxFileBytes, "a level file", text, error)) {
        return false;
    }
    LevelMap read;
    // The number comes from the path; levelNumberOf cuts it at the last slash.
    read.number = levelNumberOf(path);
    if (!readLevelText(text, read, error)) {
        return false;
    }
    level = std::move(read);
    return true;
}

std::vector<LevelMap> loadLevelFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Number 0 is left out as well as unnumbered names, so "00-x.txt" is skipped.
            if (levelNumberOf(name) > 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".txt") == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // Files are sorted by number, then by name, so among files of one number the first by name
    // that reads is kept.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int na = levelNumberOf(a), nb = levelNumberOf(b);
        return na != nb ? na < nb : a < b;
    });

    std::vector<LevelMap> levels;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        LevelMap level;
        FileError error;
        if (!readLevelFile(path, level, error)) {
            Logger::instance().write("Cannot load a level: " + describeFileError(path, error));
            continue;
        }
        // After the sort, files of one number are neighbours, so checking only the last kept level
        // is enough.
        if (!levels.empty() && levels.back().number == level.number) {
            Logger::instance().write("Cannot load a level: " + path + ": a second level " +
                                     std::to_string(level.number));
            continue;
        }
        levels.push_back(std::move(level));
    }
    if (levels.empty()) {
        // With nothing read, even when the folder cannot be opened, the designed level is used, so
        // the list is never empty.
        levels.push_back(designedLevel());
    }
    return levels;
}
