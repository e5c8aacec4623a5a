/*
 * Builds the tables of faulty and non-plain machine files from one good file. goodMachineFile
 * reads kFallingIntoGoal and writes it back in the game's own form. badMachineFiles then takes
 * that text apart with replaced, substrings and padding, so each expected line number follows from
 * the good file's fixed layout. replaced throws when a piece it edits is absent, so a change to
 * the writer's output shows up as an error rather than as a case that tests nothing. unplainFiles
 * gives makers that put a directory, a FIFO or a link at a path.
 */
#include "support/BadMachineFiles.h"

#include "game/MachineFile.h"
#include "support/MachineFiles.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Returns text with only the first occurrence of from swapped for to. text is taken by value, so
// the caller's string is left as it was. An absent from throws, since that case would otherwise be
// the good file unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("not in the good file: " + from);
    }
    return text.replace(at, from.size(), to);
}

} // namespace

// Round trip through the reader and the writer, so the lines match what writeMachineText emits,
// comments included, rather than how kFallingIntoGoal is typed. A constant the reader refuses
// throws instead of yielding a table built on an empty machine.
std::string goodMachineFile() {
    Machine machine;
    FileError error;
    if (!readMachineText(kFallingIntoGoal, machine, error)) {
        throw std::logic_error("kFallingIntoGoal is refused: " + error.what);
    }
    return writeMachineText(machine);
}

std::vector<BadMachineFile> badMachineFiles() {
    const std::string good = goodMachineFile();
    // The + 1 steps past the newline, so beamLine and engineLine are the offsets where those lines
    // start. beam0 and engine below are each line's text without its newline.
    const std::size_t beamLine = good.find("\nbeam 0 ") + 1;
    const std::size_t engineLine = good.find("\nengine ") + 1;
    const std::string beam0 = good.substr(beamLine, good.find('\n', beamLine) - beamLine);
    const std::string engine = good.substr(engineLine, good.find('\n', engineLine) - engineLine);

    // The header and then kMaxFileBytes bytes of '#', so the file is over the limit by the
    // header's length.
    std::string large = "Fulcrix machine 1\n";
    large += std::string(MachineLimits::kMaxFileBytes, '#');
    // A file of exactly the largest size, with a fault on its cost line, and one byte more:
    // comment lines before the end line fill it up.
    std::string atLimit = replaced(good, "cost 156", "cost 15six");
    // Each filler comment line is 80 bytes. The loop adds them while one more would still leave
    // the file below the limit.
    const std::string filler = "#" + std::string(78, '.') + "\n";
    std::string fill;
    while (atLimit.size() + fill.size() + filler.size() < MachineLimits::kMaxFileBytes) {
        fill += filler;
    }
    // The last comment line closes the gap exactly: its length is 1 + (limit - file - fill - 2) +
    // 1, that is limit - file - fill, so file plus fill comes to kMaxFileBytes. For example, with
    // 100 bytes left it is '#', 98 dots and a newline.
    fill += "#" + std::string(MachineLimits::kMaxFileBytes - atLimit.size() - fill.size() - 2, '.');
    fill += "\n";
    atLimit = replaced(atLimit, "\nend\n", "\n" + fill + "end\n");
    const std::string overLimit = atLimit + "\n"; // a blank line more
    // Each entry holds the kind, the file's text, the expected location prefix and the expected
    // message. The line numbers follow the good file's layout, such as 6 for cost and 12 for beam
    // 0. The truncated beam line keeps only the first 20 characters of beam 0's line.
    return {
        {"missing", "<missing>", ": ", "cannot be opened: No such file or directory"},
        {"empty", "", ": ", "the file is empty: not a Fulcrix machine file"},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\n\xff\xfe",
         ":1: ", "not a Fulcrix machine file: its first line is not \"Fulcrix machine 1\""},
        {"too large", large, ": ", "larger than the 8388608 bytes a machine file may have"},
        {"of the largest size", atLimit, ":6: ", "\"15six\" is not a number"},
        {"a byte larger than the largest size", overLimit, ": ",
         "larger than the 8388608 bytes a machine file may have"},
        {"unknown version", replaced(good, "machine 1", "machine 3"),
         ":1: ", "version \"3\" is not known: this game reads versions 1 and 2"},
        {"truncated in a beam line", good.substr(0, beamLine + 20),
         ":12: ", "a \"beam\" line has 7 values, not 16"},
        {"truncated after the beams", good.substr(0, engineLine), ":17: ",
         "the file ends before the last 2 of the 1 springs and 1 engines the counts promise: "
         "it is cut short"},
        {"without its end line", replaced(good, "end\n", ""),
         ":19: ", "the file ends before its \"end\" line: it is cut short"},
        {"a number that is not finite", replaced(good, "cost 156", "cost inf"),
         ":6: ", "\"inf\" is not a finite number"},
        {"a NaN", replaced(good, beam0, beam0.substr(0, beam0.rfind(' ')) + " nan"),
         ":12: ", "\"nan\" is not a finite number"},
        {"a number out of range", replaced(good, "cost 156", "cost 1e39"),
         ":6: ", "\"1e39\" is out of the range of a float"},
        {"not a number", replaced(good, "cost 156", "cost 15six"),
         ":6: ", "\"15six\" is not a number"},
        {"a hexadecimal float", replaced(good, "cost 156", "cost 0x1p3"),
         ":6: ", "\"0x1p3\" is not a number"},
        {"a number with a plus sign", replaced(good, "cost 156", "cost +1"),
         ":6: ", "\"+1\" is not a number"},
        {"an index of a beam that is not there", replaced(good, "engine 0 ", "engine 2 "),
         ":17: ", "engine: beam 2 is not there: the machine has beams 0 to 1"},
        {"a spring to a beam that is not there", replaced(good, "spring 0 1 ", "spring 0 7 "),
         ":18: ", "spring: beam 7 is not there: the machine has beams 0 to 1"},
        {"a spring from a beam to itself", replaced(good, "spring 0 1 ", "spring 1 1 "),
         ":18: ", "spring: both ends on beam 1: a spring joins two beams"},
        {"a count above the beams there are", replaced(good, "beams 2", "beams 3"),
         ":17: ", "\"engine\" where beam 2 of 3 belongs"},
        {"a count below the springs there are", replaced(good, "springs 1", "springs 0"),
         ":18: ", "a spring more than the 0 that its count says"},
        {"a count below the beams there are", replaced(good, "beams 2", "beams 1"),
         ":13: ", "a beam more than the 1 that its count says"},
        {"a count beyond the limit", replaced(good, "beams 2", "beams 10001"),
         ":7: ", "10001 beams: a machine file holds at most 10000"},
        {"springs beyond their limit", replaced(good, "springs 1", "springs 10001"),
         ":8: ", "10001 springs: a machine file holds at most 10000"},
        {"a count that is no number", replaced(good, "beams 2", "beams -2"),
         ":7: ", "\"-2\" is not a whole number of 0 or more"},
        {"beams out of order", replaced(good, "beam 0 ", "beam 1 "),
         ":12: ", "beam 1 where beam 0 of 2 belongs"},
        {"a weight that is not the masses' sum", replaced(good, "weight 14", "weight 15"),
         ":5: ", "a weight of 15 kg, but the beams' masses sum to 14 kg"},
        {"a beam too light", replaced(good, "beam 0 8 ", "beam 0 0.001 "),
         ":12: ", "beam 0: a mass of 0.001 kg: a beam weighs at least 0.01 kg (its length)"},
        {"a negative cost", replaced(good, "cost 156", "cost -1"),
         ":6: ", "a cost of -1: the cost is a finite number, 0 or more"},
        {"an engine neither on nor off",
         replaced(good, engine, engine.substr(0, engine.size() - 1) + "2"),
         ":17: ", "engine: \"2\" where 1 (on) or 0 (off) belongs"},
        {"lines out of place", replaced(good, "weight 14\ncost 156", "cost 156\nweight 14"),
         ":5: ", "\"cost\" where the \"weight\" line belongs"},
        {"text after the end", good + "beam 9\n", ":20: ", "\"beam\" after the \"end\" line"},
        {"version 2 without its level line",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\n"),
         ":5: ", "\"weight\" where the \"level\" line belongs"},
        {"version 2 with a level past the last",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel 10000\n"),
         ":2: ", "level 10000 is not a level number"},
        {"version 2 with a level that is no number",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel two\n"),
         ":2: ", "\"two\" is not a whole number of 0 or more"},
        {"version 2 with two levels",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel 2 3\n"),
         ":2: ", "a \"level\" line has 2 values, not 1"},
        {"version 1 with a level line",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 1\nlevel 2\n"),
         ":2: ", "\"level\" where the \"weight\" line belongs"},
        {"a header after a comment", "# hello\n" + good,
         ":1: ", "not a Fulcrix machine file: its first line is not \"Fulcrix machine 1\""},
    };
}

// Each make leaves a non-plain entry at a path where nothing is yet. The link to itself makes
// opening fail with a loop of links, and the link to /dev/zero resolves to a character device.
std::vector<UnplainFile> unplainFiles() {
    return {
        {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
         "is a directory, not a file"},
        {"a FIFO with no writer",
         [](const std::string& path) {
             // mkfifo's failure throws, so a test never goes on to read a path where nothing was
             // made.
             if (mkfifo(path.c_str(), 0644) != 0) {
                 throw std::runtime_error("cannot make a FIFO at " + path);
             }
         },
         "is not a plain file"},
        {"a link to itself",
         [](const std::string& path) { std::filesystem::create_symlink(path, path); },
         "cannot be opened: Too many levels of symbolic links"},
        {"a device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "is not a plain file"},
    };
}
