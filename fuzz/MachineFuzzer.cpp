// The machine file's reader on arbitrary file contents.
//
// Each input is read twice: as text, and as a file written to a private directory. Both readings
// must agree. A refused file must be refused with one line of printable text naming a line of the
// file (or the file as a whole). An accepted file must hold a machine within the documented
// limits that the writer writes again and the reader reads back to the same text, so to the same
// floats; and the game must take it: R rebuilds it and a few frames of its run go by. The
// sanitizers catch any read out of bounds or undefined behaviour, libFuzzer's limits a hang or an
// allocation out of bounds.
#include "ScratchDir.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "kernel/MessageBox.h"
#include "physics/Body.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Frames of a rebuilt machine's run, at 60 a second.
constexpr int kFrames = 5;

std::string sDir;
std::string sPath;

void removeScratch() {
    std::remove(sPath.c_str());
    rmdir(sDir.c_str());
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "machine fuzzer: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines + (!text.empty() && text.back() != '\n');
}

bool finite(const Physics::BodyState& s) {
    return std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
           std::isfinite(s.momentum.x) && std::isfinite(s.momentum.y) && std::isfinite(s.angle) &&
           std::isfinite(s.angularMomentum);
}

bool printableLine(const std::string& text) {
    for (char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game logs; here to nowhere.
    Logger::writeNothing();
    sDir = makeScratchDir("fulcrix-fuzz-machine-");
    if (sDir.empty()) {
        std::abort();
    }
    sPath = sDir + "/machine.txt";
    std::atexit(removeScratch);
    setMessageBoxHandler([](const std::string& caption, const std::string& text,
                            MessageBoxButtons) -> MessageBoxResult {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        fail("the game reported a failed check");
    });
    Fulcrix::sScreenWidth = 800;
    Fulcrix::sScreenHeight = 600;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Machine machine;
    FileError error;
    const bool read = readMachineText(text, machine, error);

    // The same bytes as a file.
    FILE* out = std::fopen(sPath.c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::abort();
    }
    Machine fromFile;
    FileError fileError;
    const bool readFile = readMachineFile(sPath, fromFile, fileError);
    require(readFile == read, "the file and the text are read differently");

    if (!read) {
        require(fileError.line == error.line && fileError.what == error.what,
                "the file and the text are refused differently");
        require(printableLine(error.what), "an error is not one line of printable text");
        require(error.line <= lineCount(text) + 1, "an error names a line the file does not have");
        return 0;
    }

    // Within the limits, and as the writer would write it.
    require(machine.beams.size() <= MachineLimits::kMaxBeams &&
                machine.springs.size() <= MachineLimits::kMaxSprings &&
                machine.engines.size() <= MachineLimits::kMaxEngines,
            "an accepted machine is beyond the limits");
    require(checkMachine(machine, error), "an accepted machine fails the writer's check");
    const std::string written = writeMachineText(machine);
    Machine again;
    require(readMachineText(written, again, error), "the writer's text is refused");
    require(writeMachineText(again) == written, "a machine does not read back as written");
    require(writeMachineText(fromFile) == written, "the file holds another machine");

    // The game rebuilds it with R and runs it for a few frames.
    Fulcrix game;
    game.mMachineFile = sPath;
    game.createLevel();
    game.keyDown(nullptr, Key::kR);
    if (machine.level != game.level().number) {
        // A machine of a level this game has not (it has the first alone): R refuses it.
        require(game.mBeams.empty(), "R rebuilt a machine of a level that is not there");
        return 0;
    }
    require(game.mBeams.size() == machine.beams.size(), "R did not rebuild the file's machine");
    require(game.mWeight == machine.weight && game.mCost == machine.cost,
            "R did not rebuild the file's totals");
    require(writeMachineText(game.machineNow()) == written,
            "the rebuilt machine is not the file's");
    game.mMachineFile.clear(); // the start keeps it in memory only: no file written per input
    game.keyDown(nullptr, Key::kSpace);
    for (int i = 0; i < kFrames; ++i) {
        game.update(nullptr, 1.0f / 60.0f);
        require(std::isfinite(game.mTime) && std::isfinite(game.mWeight) &&
                    std::isfinite(game.mCost),
                "a total is not finite");
        for (const Physics::Body* beam : game.mBeams) {
            require(finite(beam->mCurrent), "a beam's state is not finite");
        }
    }
    return 0;
}
