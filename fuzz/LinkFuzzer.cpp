// The machine link's decoder (game/MachineLink.h) on arbitrary input, and the machine reader on
// what it decodes.
//
// An input whose first byte is even is a link as typed or pasted: the rest of the input is the
// text after the program's name. An odd first byte makes the rest the compressed payload of a
// well-formed version-1 link, so the decompression and the machine reader behind it are reached
// with any bytes. The decoder must refuse with one line of printable text, or give at most a
// machine file's largest size; a machine it gives that the reader accepts must make a link that
// decodes to the same text. libFuzzer's limits catch a hang or an allocation out of bounds, the
// sanitizers a read out of bounds.
#include "game/Machine.h"
#include "game/MachineFile.h"
#include "game/MachineLink.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "link fuzzer: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

std::string base64Url(const std::string& bytes) {
    static const char* const alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += alphabet[(bits >> count) & 0x3f];
        }
    }
    if (count > 0) {
        text += alphabet[(bits << (6 - count)) & 0x3f];
    }
    return text;
}

bool printableLine(const std::string& text) {
    for (const char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string link = (data[0] % 2 == 0) ? rest : "#1." + base64Url(rest);

    std::string text;
    std::string reason;
    if (!machineTextFromLink(link, text, reason)) {
        require(text.empty(), "a refused link gave text");
        require(printableLine(reason), "a refused link's reason is not one printable line");
        return 0;
    }
    require(text.size() <= MachineLimits::kMaxFileBytes, "a link gave more than a machine file");

    Machine machine;
    FileError error;
    if (!readMachineText(text, machine, error)) {
        return 0;
    }
    const std::string written = writeMachineText(machine);
    const std::string fragment = machineLinkFragment(written);
    std::string back;
    require(machineTextFromLink(fragment, back, reason), "a made link does not decode");
    require(back == written, "a made link decodes to another text");
    return 0;
}
