/*
 * Builds the assertion report, shows it in an Abort, Retry, Ignore box and acts on the answer.
 * reportAssertion returns true only for Abort and sets the caller's ignoreAlways only for Ignore.
 * breakIntoDebugger reads TracerPid from /proc/self/status to choose between raising SIGTRAP and
 * abort(). reportCheck joins the two for checks made outside ASSERT.
 */
#include "kernel/Assert.h"

#include "kernel/MessageBox.h"

#include <csignal>
#include <cstdlib>
#include <fstream>

namespace {

// True when a tracer (a debugger) is attached: /proc/self/status names it in TracerPid.
bool debuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            // The number after the key is parsed by atol; "TracerPid:\t0" gives 0, so no debugger.
            return std::atol(line.c_str() + key.size()) != 0;
        }
    }
    // An unreadable file or one without the key counts as no debugger, so Abort ends the process.
    return false;
}

} // namespace

std::string assertionText(const std::string& expression, const std::string& description,
                          const std::string& file, int line) {
    // For "x > 0", "bad", "a.cpp", 12 this gives "Error, Assertion failed:\n\nx > 0 -- \"bad\"\nIn
    // file: a.cpp, At line: 12".
    return "Error, Assertion failed:\n"
           "\n" +
           expression + " -- \"" + description + "\"\n" + "In file: " + file +
           ", At line: " + std::to_string(line);
}

bool reportAssertion(const std::string& expression, const std::string& description,
                     const std::string& file, int line, bool& ignoreAlways) {
    const MessageBoxResult answer =
        showMessageBox("Assertion failed", assertionText(expression, description, file, line),
                       MessageBoxButtons::AbortRetryIgnore);
    switch (answer) {
    case MessageBoxResult::Abort:
        return true;
    case MessageBoxResult::Ignore:
        ignoreAlways = true;
        return false;
    // Retry and any other answer let the check site go on without silencing it.
    default:
        return false;
    }
}

void breakIntoDebugger() {
    if (debuggerAttached()) {
        // The debugger stops here; when it lets the process go on, the check site goes on too.
        std::raise(SIGTRAP);
        return;
    }
    std::abort();
}

void reportCheck(const char* expression, const char* description, const char* file, int line,
                 bool& ignoreAlways) {
    if (reportAssertion(expression, description, file, line, ignoreAlways)) {
        breakIntoDebugger();
    }
}
