/*
 * Routes each failed check to the handler held in one process-wide pointer, or else prints it to
 * standard error.
 */
#include "physics/Check.h"

#include <cstdio>

namespace Physics {

namespace {

CheckHandler gHandler = nullptr;

} // namespace

void setCheckHandler(CheckHandler handler) {
    gHandler = handler;
}

void reportFailedCheck(const char* expression, const char* description, const char* file, int line,
                       bool& ignoreAlways) {
    if (gHandler) {
        gHandler(expression, description, file, line, ignoreAlways);
        // A handled check is not also written to standard error.
        return;
    }
    std::fprintf(stderr, "%s:%d: check failed: %s -- \"%s\"\n", file, line, expression,
                 description);
}

} // namespace Physics
