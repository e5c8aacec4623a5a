// The settings store on arbitrary file contents.
//
// Each input is written to config.cfg in a private directory and read by a Settings store. A
// second, independent reading of the same bytes says which names the file sets and to what; the
// store must give exactly those values, report nothing while reading, and report only the empty
// name when asked for it. The sanitizers catch any read out of bounds; libFuzzer's timeout
// catches a hang.
#include "ScratchDir.h"
#include "kernel/MessageBox.h"
#include "kernel/Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::string sDir;
std::string sPath;
int sReports = 0;

void removeScratch() {
    std::remove(sPath.c_str());
    rmdir(sDir.c_str());
}

// A decimal integer as the file format defines it: leading white space, an optional sign, digits
// up to the first non-digit. No digits, or a number outside the signed 32-bit range, gives 0.
std::int32_t expectedValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    bool outOfRange = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!outOfRange) {
            magnitude = magnitude * 10 + (text[i] - '0');
            outOfRange = magnitude > limit;
        }
    }
    if (i == firstDigit || outOfRange) {
        return 0;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The names the file sets, with their values: lines split at line feeds, a carriage return at a
// line's end dropped, every space removed, comments and lines without a colon skipped, the first
// occurrence of a name kept.
std::map<std::string, std::int32_t> expectedSettings(const std::string& file) {
    std::map<std::string, std::int32_t> settings;
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string::npos) {
            end = file.size();
        }
        std::string line = file.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string kept;
        for (char c : line) {
            if (c != ' ') {
                kept += c;
            }
        }
        if (kept.rfind("//", 0) == 0) {
            continue;
        }
        const std::size_t colon = kept.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        settings.emplace(kept.substr(0, colon), expectedValue(kept.substr(colon + 1)));
    }
    return settings;
}

void fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "settings fuzzer: %s (name of %zu bytes)\n", what, name.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sDir = makeScratchDir("fulcrix-fuzz-settings-");
    if (sDir.empty()) {
        std::abort();
    }
    sPath = sDir + "/config.cfg";
    std::atexit(removeScratch);
    // Retry keeps every check active, so each lookup that should report does.
    setMessageBoxHandler([](const std::string&, const std::string&, MessageBoxButtons) {
        ++sReports;
        return MessageBoxResult::Retry;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    FILE* out = std::fopen(sPath.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::abort();
    }

    sReports = 0;
    const Settings settings(sPath);
    if (sReports != 0) {
        fail("reading an existing file reported", "");
    }
    for (const auto& [name, value] : expectedSettings(file)) {
        sReports = 0;
        const std::int32_t stored = settings.getValue(name);
        if (stored != value) {
            fail("a value differs from the file's", name);
        }
        if (sReports != (name.empty() ? 1 : 0)) {
            fail("a lookup of a present name reported the wrong checks", name);
        }
    }
    return 0;
}
