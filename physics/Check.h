// The physics' check of what its callers guarantee, active in every build:
// PHYSICS_ASSERT(condition, description).
//
// The physics shows nothing itself and links nothing of a platform: a failed check goes to the
// handler the program installs with setCheckHandler (the game hands it to the kernel's ASSERT
// box, reportCheck); with none installed, it is written to standard error. The handler may set
// ignoreAlways to silence that one site for the rest of the process. Either way the code after
// the check runs on, and must cope with what the check found. Install the handler before the
// first step, from the thread that steps the world.
#pragma once

namespace Physics {

using CheckHandler = void (*)(const char* expression, const char* description, const char* file,
                              int line, bool& ignoreAlways);

// null: back to standard error.
void setCheckHandler(CheckHandler handler);

// What PHYSICS_ASSERT calls for a failed check.
void reportFailedCheck(const char* expression, const char* description, const char* file, int line,
                       bool& ignoreAlways);

} // namespace Physics

#define PHYSICS_ASSERT(condition, description)                                                     \
    do {                                                                                           \
        static bool ignoreAlways = false;                                                          \
        if (!(condition) && !ignoreAlways) {                                                       \
            Physics::reportFailedCheck(#condition, (description), __FILE__, __LINE__,              \
                                       ignoreAlways);                                              \
        }                                                                                          \
    } while (false)
