#include "kernel/MessageBox.h"

#include "kernel/platform/ConsoleMessageBox.h"
#include "kernel/platform/X11MessageBox.h"

namespace {

MessageBoxHandler& installedHandler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

MessageBoxResult defaultButton(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::Ok ? MessageBoxResult::Ok : MessageBoxResult::Abort;
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    installedHandler() = std::move(handler);
}

MessageBoxResult showMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    if (const MessageBoxHandler& handler = installedHandler()) {
        return handler(caption, text, buttons);
    }
    if (const std::optional<MessageBoxResult> answer =
            showX11MessageBox(caption, text, buttons, icon)) {
        return *answer;
    }
    return showConsoleMessageBox(caption, text, buttons);
}
