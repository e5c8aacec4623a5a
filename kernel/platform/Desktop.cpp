// The desktop's platform: the X11 box or the terminal's, log.txt, a plain main loop.
#include "kernel/platform/Platform.h"

#include "kernel/platform/ConsoleMessageBox.h"
#include "kernel/platform/X11MessageBox.h"

#include <optional>

MessageBoxResult showPlatformMessageBox(const std::string& caption, const std::string& text,
                                        MessageBoxButtons buttons, MessageBoxIcon icon) {
    if (const std::optional<MessageBoxResult> answer =
            showX11MessageBox(caption, text, buttons, icon)) {
        return *answer;
    }
    return showConsoleMessageBox(caption, text, buttons);
}

const char* logFilePath() {
    return "log.txt";
}

bool handLinkToPage(const std::string& /*fragment*/) {
    return false;
}
