/*
 * Turns a Machine into machine-file text and back. Writing first runs checkMachine, then emits the
 * header, a level line for levels other than 1, the weight, the cost, the three counts, one line
 * per beam in index order, the spring and engine lines in motor order, and "end". Reading runs a
 * Parser that expects exactly that order and stops at the first fault, with its line. The parser
 * fills a fresh Machine that replaces the caller's only when the whole text passed. The fault
 * functions (beamFault, springFault, engineFault, weightFault, costFault, countFault) serve both
 * the parser and checkMachine, so reading and writing share their rules.
 */
#include "game/MachineFile.h"

#include "game/FloatText.h"
#include "game/LineFile.h"
#include "game/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kFormatName = "Fulcrix";
constexpr std::string_view kFormatKind = "machine";
// Fields of a line, its keyword included.
constexpr std::size_t kBeamFields = 2 + 7 + 2 * MachineLimits::kCorners; // 17
// The keyword, two beam indices, then stiffness, damping, rest length and two anchors of two
// numbers each: 3 + 7.
constexpr std::size_t kSpringFields = 10;
// The keyword, the beam index, axle x and y, drive torque, maximum speed and the on flag: 2 + 4 +
// 1.
constexpr std::size_t kEngineFields = 7;

// --- Numbers ----------------------------------------------------------------------------------

void appendNumber(std::string& out, float value) {
    out += floatText(value);
}

void appendNumber(std::string& out, std::size_t value) {
    char buffer[32];
    // A 64-bit size_t has at most 20 decimal digits, so 32 bytes are always enough and result.ptr
    // marks the end of the digits.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string numberText(float value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

std::string numberText(std::size_t value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// --- What a machine must be -------------------------------------------------------------------

std::string beamFault(const MachineBeam& beam) {
    // Finiteness is tested first, so a NaN or infinite mass gets this message rather than the
    // minimum-mass one with an unreadable number in it.
    if (!std::isfinite(beam.mass)) {
        return "its mass is not a finite number";
    }
    if (!(beam.mass >= kMachineMinBeamMass)) {
        return "a mass of " + numberText(beam.mass) + " kg: a beam weighs at least " +
               numberText(kMachineMinBeamMass) + " kg (its length)";
    }
    if (!Physics::isFinite(beam.state)) {
        return "its position, angle or motion is not finite";
    }
    // A beam's outline must have exactly kCorners points; the file's fixed field count depends on
    // this.
    if (beam.outline.size() != MachineLimits::kCorners) {
        return "an outline of " + numberText(beam.outline.size()) + " corners, not " +
               numberText(MachineLimits::kCorners);
    }
    for (const Vec2& corner : beam.outline) {
        if (!isFinite(corner)) {
            return "a corner is not finite";
        }
    }
    // An empty result means the beam passes; every caller tests empty() and keeps the first
    // non-empty text.
    return "";
}

std::string beamIndexFault(std::size_t index, std::size_t beams) {
    if (index < beams) {
        return "";
    }
    // Without this case, beams - 1 would wrap to SIZE_MAX and the message would name an absurd
    // range; with 3 beams, index 5 gives "the machine has beams 0 to 2".
    if (beams == 0) {
        return "beam " + numberText(index) + " is not there: the machine has no beams";
    }
    return "beam " + numberText(index) + " is not there: the machine has beams 0 to " +
           numberText(beams - 1);
}

std::string springFault(const MachineSpring& spring, std::size_t beams) {
    // Both indices are checked before the self-join test, so a spring whose ends both name a
    // missing beam reports the missing beam.
    for (std::size_t index : {spring.beamA, spring.beamB}) {
        const std::string fault = beamIndexFault(index, beams);
        if (!fault.empty()) {
            return fault;
        }
    }
    if (spring.beamA == spring.beamB) {
        return "both ends on beam " + numberText(spring.beamA) + ": a spring joins two beams";
    }
    // Only finiteness is required of these numbers; their signs are not checked here.
    if (!std::isfinite(spring.stiffness) || !std::isfinite(spring.damping) ||
        !std::isfinite(spring.restLength) || !isFinite(spring.anchorA) ||
        !isFinite(spring.anchorB)) {
        return "a number is not finite";
    }
    return "";
}

std::string engineFault(const MachineEngine& engine, std::size_t beams) {
    const std::string fault = beamIndexFault(engine.beam, beams);
    if (!fault.empty()) {
        return fault;
    }
    if (!isFinite(engine.axle) || !std::isfinite(engine.driveTorque) ||
        !std::isfinite(engine.maxSpeed)) {
        return "a number is not finite";
    }
    return "";
}

// The game's weight: the masses summed in creation order, in floats (Fulcrix::recomputeWeight).
float massSum(const std::vector<MachineBeam>& beams) {
    float sum = 0.0f;
    for (const MachineBeam& beam : beams) {
        // Float addition is not associative, so summing in the game's creation order gives the
        // bits the game holds, and weightFault compares them exactly.
        sum += beam.mass;
    }
    return sum;
}

std::string weightFault(float weight, const std::vector<MachineBeam>& beams) {
    const float sum = massSum(beams);
    // The comparison is exact: a weight that differs from the sum in its last bit is refused, and
    // a NaN weight never equals the sum.
    if (weight == sum) {
        return "";
    }
    return "a weight of " + numberText(weight) + " kg, but the beams' masses sum to " +
           numberText(sum) + " kg";
}

std::string costFault(float cost) {
    // !(cost >= 0) refuses NaN as well as negatives, while -0.0 passes because -0.0 >= 0 holds.
    if (!std::isfinite(cost) || !(cost >= 0.0f)) {
        return "a cost of " + numberText(cost) + ": the cost is a finite number, 0 or more";
    }
    return "";
}

std::string countFault(const char* what, std::size_t count, std::size_t limit) {
    // The limit itself passes: 10000 beams are allowed, and 10001 gives "10001 beams: a machine
    // file holds at most 10000".
    if (count <= limit) {
        return "";
    }
    return numberText(count) + " " + what + ": a machine file holds at most " + numberText(limit);
}

// --- Reading ----------------------------------------------------------------------------------

// Reads the file's lines into a machine. Every step returns false once a fault is found, and the
// first fault, with its line, is kept.
class Parser {
public:
    // The parser keeps a reference to text, and mReader views the same bytes, so text must outlive
    // the parser.
    explicit Parser(const std::string& text) : mText(text), mReader(text) {}

    bool parse(Machine& machine);
    const FileError& error() const { return mError; }

private:
    // Set by readHeader; parse compares it with kMachineLevelFormatVersion to decide whether a
    // level line follows the header.
    unsigned long long mVersion = 0;
    // Always returns false, so a step can end with "return fail(...)" or with "ok || fail(...)".
    bool fail(std::size_t line, std::string what) {
        mError.line = line;
        mError.what = std::move(what);
        return false;
    }

    bool parseFloat(const FileLine& line, std::size_t field, float& value);
    bool parseWhole(const FileLine& line, std::size_t field, std::size_t& value);
    // count floats from field on into values.
    bool parseFloats(const FileLine& line, std::size_t field, float* values, std::size_t count);
    bool requireFields(const FileLine& line, std::size_t count);
    // The next line, which must be there: a file that ends before it was cut short.
    bool nextLine(FileLine& line, const std::string& expected);
    // "KEYWORD VALUE".
    bool keywordLine(FileLine& line, std::string_view keyword);
    bool countLine(const char* keyword, std::size_t limit, std::size_t& count);
    bool readHeader();
    bool parseBeam(const FileLine& line, std::size_t index, std::size_t count, MachineBeam& beam);
    bool parseSpring(const FileLine& line, std::size_t beams, MachineSpring& spring);
    bool parseEngine(const FileLine& line, std::size_t beams, MachineEngine& engine);
    bool parseMotors(Machine& machine, std::size_t springs, std::size_t engines);

    // A reference to the caller's string, used only for the size limit in parse.
    const std::string& mText;
    LineReader mReader;
    FileError mError;
};

// parseFloatText's out-of-range error gets its own message and any other error reads as "not a
// number"; a token that parses but is not finite is refused after that.
bool Parser::parseFloat(const FileLine& line, std::size_t field, float& value) {
    const std::string_view token = line.fields[field];
    const FloatTextError error = parseFloatText(token, value);
    if (error == FloatTextError::kOutOfRange) {
        return fail(line.number, quotedField(token) + " is out of the range of a float");
    }
    if (error != FloatTextError::kNone) {
        return fail(line.number, quotedField(token) + " is not a number");
    }
    if (!std::isfinite(value)) {
        return fail(line.number, quotedField(token) + " is not a finite number");
    }
    return true;
}

bool Parser::parseWhole(const FileLine& line, std::size_t field, std::size_t& value) {
    const std::string_view token = line.fields[field];
    unsigned long long whole = 0;
    const std::from_chars_result result =
        std::from_chars(token.data(), token.data() + token.size(), whole);
    // from_chars refuses a leading sign, so "-1" fails; the SIZE_MAX test only matters where
    // size_t is narrower than unsigned long long.
    if (result.ec != std::errc() || result.ptr != token.data() + token.size() ||
        whole > static_cast<unsigned long long>(SIZE_MAX)) {
        return fail(line.number, quotedField(token) + " is not a whole number of 0 or more");
    }
    value = static_cast<std::size_t>(whole);
    return true;
}

bool Parser::parseFloats(const FileLine& line, std::size_t field, float* values,
                         std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!parseFloat(line, field + i, values[i])) {
            return false;
        }
    }
    return true;
}

bool Parser::requireFields(const FileLine& line, std::size_t count) {
    if (line.fields.size() == count) {
        return true;
    }
    // The counts leave out the keyword: "beam 0 1" against 17 fields gives "a \"beam\" line has 2
    // values, not 16".
    return fail(line.number, "a " + quotedField(line.fields[0]) + " line has " +
                                 numberText(line.fields.size() - 1) + " values, not " +
                                 numberText(count - 1));
}

bool Parser::nextLine(FileLine& line, const std::string& expected) {
    if (mReader.next(line)) {
        return true;
    }
    return fail(mReader.endLine(), "the file ends before " + expected + ": it is cut short");
}

bool Parser::keywordLine(FileLine& line, std::string_view keyword) {
    const std::string name = quotedField(keyword);
    if (!nextLine(line, "its " + name + " line")) {
        return false;
    }
    // The keyword is checked before the field count, so a "cost" line where "weight" belongs is
    // reported as out of place, not as having the wrong number of values.
    if (line.fields[0] != keyword) {
        return fail(line.number,
                    quotedField(line.fields[0]) + " where the " + name + " line belongs");
    }
    return requireFields(line, 2);
}

bool Parser::countLine(const char* keyword, std::size_t limit, std::size_t& count) {
    FileLine line;
    // The keyword, then the number, then the limit are checked in turn; reading a count never
    // reserves anything, so a huge count is refused before any memory is taken.
    if (!keywordLine(line, keyword) || !parseWhole(line, 1, count)) {
        return false;
    }
    const std::string tooMany = countFault(keyword, count, limit);
    return tooMany.empty() || fail(line.number, tooMany);
}

bool Parser::readHeader() {
    int version = 0;
    // Both versions are accepted, and the one read decides only whether a level line must follow.
    if (!readFileHeader(mReader, kFormatKind, {kMachineFormatVersion, kMachineLevelFormatVersion},
                        version, mError)) {
        return false;
    }
    mVersion = static_cast<unsigned long long>(version);
    return true;
}

bool Parser::parseBeam(const FileLine& line, std::size_t expected, std::size_t count,
                       MachineBeam& beam) {
    std::size_t index = 0;
    // The index must equal the beam's position, so beam lines come as 0, 1, 2 and so on, with none
    // skipped, repeated or reordered.
    if (!requireFields(line, kBeamFields) || !parseWhole(line, 1, index)) {
        return false;
    }
    if (index != expected) {
        return fail(line.number, "beam " + numberText(index) + " where beam " +
                                     numberText(expected) + " of " + numberText(count) +
                                     " belongs");
    }
    // The 15 numbers after the index: the mass, six state values and eight corner coordinates.
    float values[kBeamFields - 2];
    if (!parseFloats(line, 2, values, kBeamFields - 2)) {
        return false;
    }
    beam.mass = values[0];
    beam.state.position = Vec2(values[1], values[2]);
    beam.state.angle = values[3];
    beam.state.momentum = Vec2(values[4], values[5]);
    beam.state.angularMomentum = values[6];
    beam.outline.clear();
    for (std::size_t corner = 0; corner < MachineLimits::kCorners; ++corner) {
        // Corner n takes values[7 + 2n] and values[8 + 2n], so corner 0 is values 7 and 8, and
        // corner 3 is values 13 and 14.
        beam.outline.emplace_back(values[7 + 2 * corner], values[8 + 2 * corner]);
    }
    // The same beamFault that checkMachine runs before writing, so a beam read from a file meets
    // the rules of one about to be written.
    const std::string problem = beamFault(beam);
    return problem.empty() || fail(line.number, "beam " + numberText(index) + ": " + problem);
}

bool Parser::parseSpring(const FileLine& line, std::size_t beams, MachineSpring& spring) {
    // The seven floats that follow the two beam indices, from field 3 on.
    float values[kSpringFields - 3];
    if (!requireFields(line, kSpringFields) || !parseWhole(line, 1, spring.beamA) ||
        !parseWhole(line, 2, spring.beamB) || !parseFloats(line, 3, values, kSpringFields - 3)) {
        return false;
    }
    spring.stiffness = values[0];
    spring.damping = values[1];
    spring.restLength = values[2];
    spring.anchorA = Vec2(values[3], values[4]);
    spring.anchorB = Vec2(values[5], values[6]);
    const std::string problem = springFault(spring, beams);
    return problem.empty() || fail(line.number, "spring: " + problem);
}

bool Parser::parseEngine(const FileLine& line, std::size_t beams, MachineEngine& engine) {
    float values[kEngineFields - 3];
    if (!requireFields(line, kEngineFields) || !parseWhole(line, 1, engine.beam) ||
        !parseFloats(line, 2, values, kEngineFields - 3)) {
        return false;
    }
    engine.axle = Vec2(values[0], values[1]);
    engine.driveTorque = values[2];
    engine.maxSpeed = values[3];
    // Field 6 is compared as text, so only exactly "0" or "1" passes, and "1.0" or "on" is
    // refused.
    const std::string_view on = line.fields[6];
    if (on != "0" && on != "1") {
        return fail(line.number, "engine: " + quotedField(on) + " where 1 (on) or 0 (off) belongs");
    }
    engine.enabled = on == "1";
    const std::string problem = engineFault(engine, beams);
    return problem.empty() || fail(line.number, "engine: " + problem);
}

bool Parser::parseMotors(Machine& machine, std::size_t springs, std::size_t engines) {
    // Each count is at most 10000 by now, so the sum cannot overflow and the reserves are bounded.
    const std::size_t motors = springs + engines;
    machine.springs.reserve(springs);
    machine.engines.reserve(engines);
    machine.motors.reserve(motors);
    const std::string promised =
        numberText(springs) + " springs and " + numberText(engines) + " engines the counts promise";
    // Springs and engines may interleave freely. Each iteration adds one line of a kind that is
    // still below its count, so after motors iterations each kind holds exactly its count.
    for (std::size_t i = 0; i < motors; ++i) {
        FileLine line;
        // With counts of 2 springs and 1 engine and a file that stops after one spring, this reads
        // "the last 2 of the 2 springs and 1 engines the counts promise".
        if (!nextLine(line, "the last " + numberText(motors - i) + " of the " + promised)) {
            return false;
        }
        const std::string_view keyword = line.fields[0];
        if (keyword == "spring") {
            if (machine.springs.size() == springs) {
                return fail(line.number, "a spring more than the " + numberText(springs) +
                                             " that its count says");
            }
            machine.springs.emplace_back();
            if (!parseSpring(line, machine.beams.size(), machine.springs.back())) {
                return false;
            }
            machine.motors.push_back(Machine::Motor::kSpring);
        } else if (keyword == "engine") {
            if (machine.engines.size() == engines) {
                return fail(line.number, "an engine more than the " + numberText(engines) +
                                             " that its count says");
            }
            machine.engines.emplace_back();
            if (!parseEngine(line, machine.beams.size(), machine.engines.back())) {
                return false;
            }
            machine.motors.push_back(Machine::Motor::kEngine);
        } else if (keyword == "beam") {
            return fail(line.number, "a beam more than the " + numberText(machine.beams.size()) +
                                         " that its count says");
        } else if (keyword == "end") {
            // i is the number of spring and engine lines read so far.
            return fail(line.number, "\"end\" after " + numberText(i) + " of the " + promised);
        } else {
            return fail(line.number,
                        quotedField(keyword) + " where a \"spring\" or an \"engine\" line belongs");
        }
    }
    return true;
}

bool Parser::parse(Machine& machine) {
    // readLineFile already caps a file at this size, but readMachineText takes any string, so the
    // limit is enforced here too.
    if (mText.size() > MachineLimits::kMaxFileBytes) {
        return fail(0, "larger than the " + numberText(MachineLimits::kMaxFileBytes) +
                           " bytes a machine file may have");
    }
    if (!readHeader()) {
        return false;
    }
    // Only the level format carries a level line; any other version leaves machine.level at the
    // Machine default of 1.
    if (mVersion == static_cast<unsigned long long>(kMachineLevelFormatVersion)) {
        FileLine levelLine;
        std::size_t level = 0;
        if (!keywordLine(levelLine, "level") || !parseWhole(levelLine, 1, level)) {
            return false;
        }
        // Refused before narrowing to int, so a large number cannot wrap into a valid-looking
        // level.
        if (level > static_cast<std::size_t>(kMaxMachineLevel)) {
            return fail(levelLine.number, "level " + numberText(level) + " is not a level number");
        }
        machine.level = static_cast<int>(level);
    }
    FileLine weightLine, costLine;
    // The weight is only parsed here; it is checked against the beams' masses at the end, once the
    // beams are known.
    if (!keywordLine(weightLine, "weight") || !parseFloat(weightLine, 1, machine.weight) ||
        !keywordLine(costLine, "cost") || !parseFloat(costLine, 1, machine.cost)) {
        return false;
    }
    const std::string costProblem = costFault(machine.cost);
    if (!costProblem.empty()) {
        return fail(costLine.number, costProblem);
    }
    std::size_t beams = 0, springs = 0, engines = 0;
    if (!countLine("beams", MachineLimits::kMaxBeams, beams) ||
        !countLine("springs", MachineLimits::kMaxSprings, springs) ||
        !countLine("engines", MachineLimits::kMaxEngines, engines)) {
        return false;
    }

    // The counts are within the limits, so reserving them is bounded.
    machine.beams.reserve(beams);
    for (std::size_t i = 0; i < beams; ++i) {
        FileLine line;
        if (!nextLine(line, "beam " + numberText(i) + " of " + numberText(beams))) {
            return false;
        }
        // The keyword is tested here rather than in parseBeam, so the message can say which beam
        // of how many was expected.
        if (line.fields[0] != "beam") {
            return fail(line.number, quotedField(line.fields[0]) + " where beam " + numberText(i) +
                                         " of " + numberText(beams) + " belongs");
        }
        machine.beams.emplace_back();
        if (!parseBeam(line, i, beams, machine.beams.back())) {
            return false;
        }
    }
    if (!parseMotors(machine, springs, engines)) {
        return false;
    }

    FileLine end;
    if (!nextLine(end, "its \"end\" line")) {
        return false;
    }
    const std::string_view last = end.fields[0];
    // After the motor loop, each kind has reached its count, so another beam, spring or engine
    // line is reported as one beyond its count, for example "a spring more than the 2 that its
    // count says".
    if (last == "beam" || last == "spring" || last == "engine") {
        const std::size_t count = last == "beam" ? beams : last == "spring" ? springs : engines;
        return fail(end.number, std::string(last == "engine" ? "an " : "a ") + std::string(last) +
                                    " more than the " + numberText(count) + " that its count says");
    }
    if (end.fields[0] != "end") {
        return fail(end.number, quotedField(end.fields[0]) + " where the \"end\" line belongs");
    }
    // "end" must stand alone, so "end 1" is refused.
    if (!requireFields(end, 1)) {
        return false;
    }
    FileLine after;
    // Only blank and comment lines may follow "end"; anything else is refused with its own line.
    if (mReader.next(after)) {
        return fail(after.number, quotedField(after.fields[0]) + " after the \"end\" line");
    }
    // Last, once every beam line is known to be one of the count's.
    const std::string weightProblem = weightFault(machine.weight, machine.beams);
    // The fault is found last but is reported on the weight line, where the wrong number stands.
    return weightProblem.empty() || fail(weightLine.number, weightProblem);
}

// --- Writing ----------------------------------------------------------------------------------

void appendLine(std::string& out, const char* keyword, float value) {
    out += keyword;
    out += ' ';
    appendNumber(out, value);
    out += '\n';
}

void appendLine(std::string& out, const char* keyword, std::size_t value) {
    out += keyword;
    out += ' ';
    appendNumber(out, value);
    out += '\n';
}

// A fold expression: each argument is preceded by a space and goes to the appendNumber overload
// for its type, so indices print as whole numbers and floats through floatText.
template <typename... Numbers> void appendFields(std::string& out, Numbers... numbers) {
    ((out += ' ', appendNumber(out, numbers)), ...);
}

} // namespace

bool checkMachine(const Machine& machine, FileError& error) {
    error = FileError();
    std::string problem = countFault("beams", machine.beams.size(), MachineLimits::kMaxBeams);
    if (problem.empty()) {
        problem = countFault("springs", machine.springs.size(), MachineLimits::kMaxSprings);
    }
    if (problem.empty()) {
        problem = countFault("engines", machine.engines.size(), MachineLimits::kMaxEngines);
    }
    if (problem.empty()) {
        problem = costFault(machine.cost);
    }
    // Levels from 0 (a player's own level) to kMaxMachineLevel are accepted, the range the parser
    // allows.
    if (problem.empty() && (machine.level < 0 || machine.level > kMaxMachineLevel)) {
        problem = "level " + std::to_string(machine.level) + " is not a level number";
    }
    for (std::size_t i = 0; problem.empty() && i < machine.beams.size(); ++i) {
        problem = beamFault(machine.beams[i]);
        if (!problem.empty()) {
            problem = "beam " + numberText(i) + ": " + problem;
        }
    }
    // The weight is compared only after every beam has passed, so the sum adds finite masses of at
    // least the minimum.
    if (problem.empty()) {
        problem = weightFault(machine.weight, machine.beams);
    }
    for (std::size_t i = 0; problem.empty() && i < machine.springs.size(); ++i) {
        problem = springFault(machine.springs[i], machine.beams.size());
        if (!problem.empty()) {
            problem = "spring " + numberText(i) + ": " + problem;
        }
    }
    for (std::size_t i = 0; problem.empty() && i < machine.engines.size(); ++i) {
        problem = engineFault(machine.engines[i], machine.beams.size());
        if (!problem.empty()) {
            problem = "engine " + numberText(i) + ": " + problem;
        }
    }
    if (problem.empty()) {
        std::size_t springs = 0, engines = 0;
        // Only the number of each kind in motors is compared; any interleaving of springs and
        // engines is accepted.
        for (Machine::Motor motor : machine.motors) {
            (motor == Machine::Motor::kSpring ? springs : engines) += 1;
        }
        if (springs != machine.springs.size() || engines != machine.engines.size()) {
            problem = "the order of the springs and engines does not list each once";
        }
    }
    error.what = problem;
    return problem.empty();
}

std::string writeMachineText(const Machine& machine) {
    std::string out;
    // A capacity hint sized by rough guesses per line; the text still grows past it when it needs
    // to.
    out.reserve(256 + machine.beams.size() * 200 + machine.motors.size() * 120);
    // A level-1 machine is written in the older version without a level line, and the parser gives
    // such a file level 1, so the level survives the trip.
    const bool levelOne = machine.level == 1;
    out += std::string(kFormatName) + " " + std::string(kFormatKind) + " " +
           std::to_string(levelOne ? kMachineFormatVersion : kMachineLevelFormatVersion) + "\n";
    out += "# The machine as it stood when the simulation last started; R in Fulcrix rebuilds\n"
           "# it. Every number reads back as the same 32-bit float. Lengths in world units,\n"
           "# angles in radians (counter-clockwise), mass in kg; see Fulcrix's README.\n";
    if (!levelOne) {
        // The cast to size_t prints the level as a whole number; writeMachineFile has already
        // checked through checkMachine that it is not negative.
        appendLine(out, "level", static_cast<std::size_t>(machine.level));
    }
    appendLine(out, "weight", machine.weight);
    appendLine(out, "cost", machine.cost);
    appendLine(out, "beams", machine.beams.size());
    appendLine(out, "springs", machine.springs.size());
    appendLine(out, "engines", machine.engines.size());

    out += "# beam INDEX MASS X Y ANGLE MOMENTUM-X MOMENTUM-Y ANGULAR-MOMENTUM, then the four\n"
           "#   corners (X Y) in the beam's own frame\n";
    for (std::size_t i = 0; i < machine.beams.size(); ++i) {
        const MachineBeam& beam = machine.beams[i];
        const Physics::BodyState& s = beam.state;
        out += "beam";
        appendFields(out, i, beam.mass, s.position.x, s.position.y, s.angle, s.momentum.x,
                     s.momentum.y, s.angularMomentum);
        for (const Vec2& corner : beam.outline) {
            appendFields(out, corner.x, corner.y);
        }
        out += '\n';
    }

    out += "# in the order they act:\n"
           "# spring BEAM-A BEAM-B STIFFNESS DAMPING REST-LENGTH ANCHOR-A (X Y) ANCHOR-B (X Y)\n"
           "# engine BEAM AXLE (X Y) DRIVE-TORQUE MAX-SPEED ON (1 on, 0 off)\n";
    std::size_t spring = 0, engine = 0;
    for (Machine::Motor motor : machine.motors) {
        // The index guards stop writeMachineText from reading past either vector when it is called
        // on a machine whose motors list more of one kind than it holds.
        if (motor == Machine::Motor::kSpring && spring < machine.springs.size()) {
            const MachineSpring& s = machine.springs[spring++];
            out += "spring";
            appendFields(out, s.beamA, s.beamB, s.stiffness, s.damping, s.restLength, s.anchorA.x,
                         s.anchorA.y, s.anchorB.x, s.anchorB.y);
            out += '\n';
        } else if (motor == Machine::Motor::kEngine && engine < machine.engines.size()) {
            const MachineEngine& e = machine.engines[engine++];
            out += "engine";
            appendFields(out, e.beam, e.axle.x, e.axle.y, e.driveTorque, e.maxSpeed);
            out += e.enabled ? " 1\n" : " 0\n";
        }
    }
    out += "end\n";
    return out;
}

bool readMachineText(const std::string& text, Machine& machine, FileError& error) {
    Parser parser(text);
    // Parsing into a fresh Machine leaves the caller's machine untouched when parsing fails, and
    // gives it the Machine defaults, such as level 1, where the file says nothing.
    Machine read;
    if (!parser.parse(read)) {
        error = parser.error();
        return false;
    }
    machine = std::move(read);
    // On success the error is reset, so the caller never sees a refusal left over from an earlier
    // call.
    error = FileError();
    return true;
}

bool readMachineFile(const std::string& path, Machine& machine, FileError& error) {
    error = FileError();
    std::string text;
    // The file's size is capped while reading, and the parser checks the text's size again.
    if (!readLineFile(path, MachineLimits::kMaxFileBytes, "a machine file", text, error)) {
        return false;
    }
    return readMachineText(text, machine, error);
}

bool writeMachineFile(const std::string& path, const Machine& machine, std::string& reason) {
    FileError error;
    // Checking first keeps a machine that breaks the reading rules from being written as a file
    // that would later be refused.
    if (!checkMachine(machine, error)) {
        reason = "the machine cannot be kept in a file: " + error.what;
        return false;
    }
    const std::string text = writeMachineText(machine);
    // Counts within the limits do not bound the text's length, so the finished text is measured
    // against the file limit before it is written.
    if (text.size() > MachineLimits::kMaxFileBytes) {
        reason = "the machine would take " + numberText(text.size()) +
                 " bytes, more than a machine file may have";
        return false;
    }
    return writeTextFile(path, text, reason);
}
