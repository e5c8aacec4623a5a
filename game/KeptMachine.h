// The kept machine: the machine last started, the file that keeps it between sessions, and
// whether R has just rebuilt it.
//
// The game keeps the machine at every start (Space from Editing) and asks it for the machine
// that R rebuilds: the one kept in memory, or before any start the file's. A failed write or read
// logs one line and changes nothing else. Main thread only.
#pragma once

#include "game/Machine.h"

#include <optional>
#include <string>

class KeptMachine {
public:
    // Keeps now as the machine last started, and writes it to the file if there is one.
    void keep(Machine now);
    // The machine R rebuilds: the kept one, else the file's (then kept); null when there is none.
    const Machine* forRewind();
    // Whether now is the kept machine, rebuilt by R, with nothing built or removed since: the same
    // beams, springs and engines in the same order, whatever the beams' states.
    bool isRewoundBuild(const Machine& now) const;

    std::optional<Machine> machine;
    // Where the machine is kept between sessions, relative to the run directory; empty: only in
    // memory (fulcrix --score, the fuzzers).
    std::string file = "machine.txt";
    // R has rebuilt the machine and the simulation has not started since.
    bool rewound = false;
};
