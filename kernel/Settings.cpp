#include "kernel/Settings.h"

#include "kernel/Assert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace {

// The value a name gets when its text is not a decimal number in the signed 32-bit range, and the
// value an absent name yields after its report. SDL takes a 0 by 0 video mode as the desktop size.
const std::int32_t sNoValue = 0;

// A decimal integer: leading white space, an optional sign, digits up to the first non-digit.
// Text after the number is ignored. No digits, or a number out of range, gives sNoValue.
std::int32_t convertValue(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    const bool noDigits = end == begin;
    const bool outOfRange = errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
                            value > std::numeric_limits<std::int32_t>::max();
    if (noDigits || outOfRange) {
        return sNoValue;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

Settings::Settings(const std::string& fileName) {
    // Opened for reading and writing so that a read-only file counts as unusable; never written.
    std::fstream f(fileName, std::ios::in | std::ios::out);
    ASSERT(f.is_open(), "Couldn't open settingsfile");

    std::string line;
    while (std::getline(f, line)) {
        // A line written with CR LF reads as on the system that wrote it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        if (line.compare(0, 2, "//") == 0) {
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // The first occurrence of a name counts: insert keeps an existing entry.
        mSettings.insert({line.substr(0, colon), convertValue(line.substr(colon + 1))});
    }
    f.close();
}

std::int32_t Settings::getValue(const std::string& name) const {
    ASSERT(name != "", "Trying to setting with empty settingsname.");
    const auto i = mSettings.find(name);
    ASSERT(i != mSettings.end(), "Didn't find value for settings: " + name);
    return i != mSettings.end() ? i->second : sNoValue;
}
