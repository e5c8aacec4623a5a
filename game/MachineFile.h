// The machine file: a kept machine as plain text, and its reader and writer.
//
// The first line names the format and its version ("Fulcrix machine 1"); version 2 then names the
// machine's level ("level 3"; version 1 is a level-1 machine); then the weight, the
// cost and the three counts, one line per beam, one per spring and engine in the order the world
// applies them, and "end". Lines starting with # and blank lines are comments. Numbers are
// written in the shortest decimal form that reads back as the same float, and read rounding
// correctly (game/FloatText.h): reading gives the same bits. The format, its
// limits and its errors are in doc/machine-file.md.
//
// The reader refuses, with the line and what is wrong, everything that is not a machine the game
// could run as kept: a file above MachineLimits, an unknown version, a number that is not finite,
// an index of a beam that is not there, a count that does not fit, a file cut short. It never
// allocates more than a bounded multiple of the file's size. The writer writes a new file in the
// same directory and renames it over the old one, so the file is always whole.
#pragma once

#include "game/LineFile.h"
#include "game/Machine.h"

#include <cstddef>
#include <string>

// The kept machine's file, in the run directory (the working directory).
constexpr const char* kMachineFileName = "machine.txt";
constexpr int kMachineFormatVersion = 1;
// The version that names the machine's level ("level N" after the first line). A machine of
// level 1 is written as version 1, which names no level.
constexpr int kMachineLevelFormatVersion = 2;
// The highest level number a machine file may name; 0 is a level file of the player's own.
constexpr int kMaxMachineLevel = 9999;
// The lightest beam a file may hold, kg: the game's shortest beam (Fulcrix::kMinBeamLength).
constexpr float kMachineMinBeamMass = 0.01f;

// Whether the machine is one the reader accepts (limits, finite numbers, indices, the weight the
// sum of the masses). On false, error.what names the part ("beam 3: ..."), error.line is 0.
bool checkMachine(const Machine& machine, FileError& error);

// The machine as the file's text, ending in a line end. The machine should pass checkMachine.
std::string writeMachineText(const Machine& machine);

// Reads a file's text into machine. On false, error says where and what, machine is unchanged.
bool readMachineText(const std::string& text, Machine& machine, FileError& error);

// Reads the file at path: a regular file of at most MachineLimits::kMaxFileBytes; opening it never
// blocks (a FIFO or a device is refused). On false, machine is unchanged.
bool readMachineFile(const std::string& path, Machine& machine, FileError& error);

// Writes the machine to path: a new file in the same directory, written, flushed to the disk
// (fsync) and renamed over path. On false (a machine checkMachine refuses, a directory that cannot
// be written, a full disk), path is as it was, the new file is removed, and reason says what
// failed.
bool writeMachineFile(const std::string& path, const Machine& machine, std::string& reason);
