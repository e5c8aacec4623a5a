/*
 * A message box on the terminal. showConsoleMessageBox prints the caption and text to standard
 * error, answers with defaultButton at once when standard input is not a terminal, and otherwise
 * prompts and reads lines until parseChoice accepts one or the input ends.
 */
#include "kernel/platform/ConsoleMessageBox.h"

#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace {

// The choice typed on one line: its first letter, or an empty line for the default.
bool parseChoice(const char* line, MessageBoxButtons buttons, MessageBoxResult& answer) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    const int first = std::tolower(static_cast<unsigned char>(line[0]));
    if (first == '\n' || first == '\0') {
        answer = defaultButton(buttons);
        return true;
    }
    // With only an OK button, any non-empty line answers Ok.
    if (buttons == MessageBoxButtons::Ok) {
        answer = MessageBoxResult::Ok;
        return true;
    }
    switch (first) {
    case 'a':
        answer = MessageBoxResult::Abort;
        return true;
    case 'r':
        answer = MessageBoxResult::Retry;
        return true;
    case 'i':
        answer = MessageBoxResult::Ignore;
        return true;
    // Any other first letter is refused, and showConsoleMessageBox prompts again.
    default:
        return false;
    }
}

} // namespace

MessageBoxResult showConsoleMessageBox(const std::string& caption, const std::string& text,
                                       MessageBoxButtons buttons) {
    std::fprintf(stderr, "%s\n\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!isatty(STDIN_FILENO)) {
        return defaultButton(buttons);
    }

    const char* prompt = buttons == MessageBoxButtons::Ok
                             ? "Press Return to continue. "
                             : "[A]bort, [R]etry or [I]gnore? (Return: Abort) ";
    // fgets reads at most 255 characters. The rest of a longer line is read by the next pass and
    // parsed as an answer of its own.
    char line[256];
    for (;;) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        // End of input or a read error gives the default answer instead of prompting forever.
        if (!std::fgets(line, sizeof line, stdin)) {
            return defaultButton(buttons);
        }
        MessageBoxResult answer;
        if (parseChoice(line, buttons, answer)) {
            return answer;
        }
    }
}
