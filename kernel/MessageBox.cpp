#include "kernel/MessageBox.h"

#include "kernel/platform/ConsoleMessageBox.h"
#include "kernel/platform/X11MessageBox.h"

#include <optional>

namespace {

MessageBoxHandler& installedHandler() {
    static MessageBoxHandler handler;
    return handler;
}

struct ScreenHooks {
    std::function<void()> before;
    std::function<void(MessageBoxResult)> after;
};

ScreenHooks& screenHooks() {
    static ScreenHooks hooks;
    return hooks;
}

// Shows the box on the X display, or on the terminal when there is none.
MessageBoxResult showOnScreen(const std::string& caption, const std::string& text,
                              MessageBoxButtons buttons, MessageBoxIcon icon) {
    if (const std::optional<MessageBoxResult> answer =
            showX11MessageBox(caption, text, buttons, icon)) {
        return *answer;
    }
    return showConsoleMessageBox(caption, text, buttons);
}

} // namespace

MessageBoxResult defaultButton(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::Ok ? MessageBoxResult::Ok : MessageBoxResult::Abort;
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    installedHandler() = std::move(handler);
}

void setMessageBoxScreenHooks(std::function<void()> before,
                              std::function<void(MessageBoxResult answer)> after) {
    screenHooks() = {std::move(before), std::move(after)};
}

MessageBoxResult showMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    if (const MessageBoxHandler& handler = installedHandler()) {
        return handler(caption, text, buttons);
    }
    // Copies: a hook may replace the hooks while it runs.
    const ScreenHooks hooks = screenHooks();
    if (hooks.before) {
        hooks.before();
    }
    const MessageBoxResult answer = showOnScreen(caption, text, buttons, icon);
    if (hooks.after) {
        hooks.after(answer);
    }
    return answer;
}
