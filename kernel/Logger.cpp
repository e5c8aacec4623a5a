#include "kernel/Logger.h"

#include "kernel/Timer.h"
#include "kernel/platform/Platform.h"

#include <cstdio>
#include <cstring>

namespace {

// Set by writeNothing before the log is created.
bool sWriteNothing = false;

// Significant digits of a stamp, as a default output stream prints a number.
const int sStampPrecision = 6;
// Digits of the exponent, at least; glibc's %g prints two.
const std::size_t sExponentDigits = 3;

} // namespace

Logger& Logger::instance() {
    // Constructed on the first call, destroyed at normal process exit after everything that was
    // completed after it, so the game state can still log from its destructor.
    static Logger logger;
    return logger;
}

// The file opens (truncated) before the timer starts: mFile is declared before mTimer.
Logger::Logger()
    : mFile(sWriteNothing ? std::ofstream()
                          : std::ofstream(logFilePath(), std::ios::out | std::ios::trunc)),
      mTimer(new Timer) {}

void Logger::writeNothing() {
    sWriteNothing = true;
}

Logger::~Logger() {
    delete mTimer;
    mFile.close();
}

void Logger::write(const std::string& message) {
    const std::string stamp = formatStamp(mTimer->getElapsed());
    mFile << '[' << stamp << "] " << message << '\n';
    mFile.flush();
    // A failed write (disk full) leaves the stream failed; clear it so later lines are tried.
    mFile.clear();
}

std::string formatStamp(float seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", sStampPrecision, static_cast<double>(seconds));
    std::string stamp = text;

    // Widen the exponent: "e-06" becomes "e-006". Infinities and NaNs have no exponent.
    const std::size_t e = stamp.find('e');
    if (e == std::string::npos || e + 2 > stamp.size()) {
        return stamp;
    }
    const std::size_t digits = e + 2; // after the sign
    const std::size_t count = stamp.size() - digits;
    if (count < sExponentDigits) {
        stamp.insert(digits, sExponentDigits - count, '0');
    }
    return stamp;
}
