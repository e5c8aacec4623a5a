/*
 * Keeps one handler and one pair of screen hooks in function-local statics, built on first use.
 * showMessageBox hands the box to the handler when one is set; otherwise it shows the platform box
 * between the hooks' before and after calls.
 */
#include "kernel/MessageBox.h"

#include "kernel/platform/Platform.h"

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

} // namespace

MessageBoxResult defaultButton(MessageBoxButtons buttons) {
    // Every button set other than Ok defaults to Abort.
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
    // An installed handler answers alone: the hooks do not run, so tests never change the screen.
    if (const MessageBoxHandler& handler = installedHandler()) {
        return handler(caption, text, buttons);
    }
    // Copies: a hook may replace the hooks while it runs.
    const ScreenHooks hooks = screenHooks();
    if (hooks.before) {
        hooks.before();
    }
    const MessageBoxResult answer = showPlatformMessageBox(caption, text, buttons, icon);
    if (hooks.after) {
        hooks.after(answer);
    }
    return answer;
}
