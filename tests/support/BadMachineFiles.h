// The bad machine files of the tests: every kind of fault a machine file can have, and the files
// that are not plain files, each with the words the reader refuses it with. The game's R (the log
// line) and the programs' --score, on the desktop and under node (the line on standard error),
// are held to the same table.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct BadMachineFile {
    const char* kind;
    std::string content; // of the file; "<missing>" for none
    std::string line;    // ":N: " or ": " for the file as a whole
    std::string what;
};

// A machine file as the game writes it, with its comments: the machine of kFallingIntoGoal
// (support/MachineFiles.h). Its lines: 1 header, 2-4 comments, 5 weight, 6 cost, 7 beams,
// 8 springs, 9 engines, 10-11 comments, 12-13 beams, 14-16 comments, 17 engine, 18 spring, 19 end.
std::string goodMachineFile();

// Files of every fault, from goodMachineFile(): the largest, a byte too large, cut short at each
// place, numbers that are not, indices and counts that do not fit, lines out of place.
std::vector<BadMachineFile> badMachineFiles();

struct UnplainFile {
    const char* kind;
    std::function<void(const std::string& path)> make; // puts it at path, where nothing is
    std::string what;
};

// A directory, a FIFO with no writer, a link to itself and a device, in a machine file's place.
std::vector<UnplainFile> unplainFiles();
