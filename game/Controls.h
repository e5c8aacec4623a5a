// The keys and mouse buttons of the game, as the player reads them: the one list that --help
// prints. The man page (packaging/fulcrix.6) and the README's key tables name the same keys; a
// test compares them with --help.
#pragma once

#include <string_view>

struct Control {
    std::string_view keys; // one key, or several that do the same, joined by ", "
    std::string_view what; // one sentence, without its full stop
};

constexpr Control kControls[] = {
    {"left button", "on empty space: draw a beam; on a beam: pull it while the simulation runs"},
    {"right button", "from one beam to another: attach a spring"},
    {"B", "place an engine on the beam under the pointer"},
    {"Delete", "remove the beam under the pointer, unless something is attached to it"},
    {"G", "switch gravity off and on"},
    {"Space", "start and stop the simulation"},
    {"R", "rewind to the machine as it was when the simulation last started (kept in "
          "machine.txt, so R also brings back the last session's machine)"},
    {"L", "write the link's fragment of the machine last started to the log and the terminal "
          "(in the browser: the whole link, on the clipboard and the page)"},
    {"Return", "clear the machine"},
    {"PageDown, PageUp", "the next or the previous level (while building)"},
    {"Ctrl+Z", "undo the last building step"},
    {"Ctrl+Y, Ctrl+Shift+Z", "redo the step last undone"},
    {"Escape", "quit"},
};
