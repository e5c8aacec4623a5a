// The run-time check, active in every build: ASSERT(condition, description).
//
// The condition is evaluated every time the site runs, even after the player chose Ignore for it.
// When it fails, a modal "Assertion failed" box offers Abort, Retry and Ignore. Retry and Ignore
// let the code after the check run on; Ignore also silences that one site for the rest of the
// process. Abort stops in the debugger when one is attached and otherwise ends the process with
// abort(). Main thread only.
#pragma once

#include <string>

// Shows the report and waits for the answer. Returns true when the caller should break (Abort).
// Ignore sets ignoreAlways. ASSERT is its only caller.
bool reportAssertion(const std::string& expression, const std::string& description,
                     const std::string& file, int line, bool& ignoreAlways);

// The report's text, four lines joined by line feeds.
std::string assertionText(const std::string& expression, const std::string& description,
                          const std::string& file, int line);

// What Abort does. With a debugger attached (a non-zero TracerPid in /proc/self/status) it raises
// SIGTRAP, so the debugger stops at the check; if the debugger then lets the process continue,
// this returns and the code after the check runs. Without a debugger it ends the process with
// abort(): no destructors or exit handlers run, the log keeps every line written so far.
void breakIntoDebugger();

// ASSERT's report and Abort for a check made elsewhere, with the arguments ASSERT would give: the
// handler the game installs for the physics' checks (Physics::setCheckHandler).
void reportCheck(const char* expression, const char* description, const char* file, int line,
                 bool& ignoreAlways);

#define ASSERT(condition, description)                                                             \
    do {                                                                                           \
        static bool ignoreAlways = false;                                                          \
        if (!(condition) && !ignoreAlways &&                                                       \
            reportAssertion(#condition, (description), __FILE__, __LINE__, ignoreAlways)) {        \
            breakIntoDebugger();                                                                   \
        }                                                                                          \
    } while (false)
