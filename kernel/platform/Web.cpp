// The browser's platform, for the WebAssembly build: the page's dialogs and the console.
//
// The page (web/index.html) defines Module.fulcrixDialog(caption, text, buttons), which shows
// the box and returns the answer's name.
#include "kernel/platform/Platform.h"

#include <emscripten.h>
#include <sys/stat.h>

// The page's answer to a box: 0 Ok, 1 Abort, 2 Retry, 3 Ignore.
// JavaScript, which clang-format would take for C++:
// clang-format off
EM_JS(int, askPage, (const char* caption, const char* text, int okOnly), {
    const buttons = okOnly ? ["OK"] : [ "Abort", "Retry", "Ignore" ];
    const answer = Module.fulcrixDialog(UTF8ToString(caption), UTF8ToString(text), buttons);
    return [ "OK", "Abort", "Retry", "Ignore" ].indexOf(answer);
});
// clang-format on

// 1 when the page took the link; 0 under node, where there is no page.
// JavaScript, which clang-format would take for C++:
// clang-format off
EM_JS(int, handToPage, (const char* fragment), {
    if (typeof Module.fulcrixShareLink !== 'function') {
        return 0;
    }
    Module.fulcrixShareLink(UTF8ToString(fragment));
    return 1;
});
// clang-format on

namespace {

// Emscripten's file system starts with a umask that takes every permission away from new files,
// so the kept machine would be unreadable to the page that stores it; the usual one instead.
constexpr mode_t kUsualUmask = 022;
[[maybe_unused]] const mode_t sUmaskBefore = umask(kUsualUmask);

} // namespace

MessageBoxResult showPlatformMessageBox(const std::string& caption, const std::string& text,
                                        MessageBoxButtons buttons, MessageBoxIcon /*icon*/) {
    const bool ok = buttons == MessageBoxButtons::Ok;
    // 0 Ok, 1 Abort, 2 Retry, 3 Ignore: the page's answer by its button.
    const int answer = askPage(caption.c_str(), text.c_str(), ok ? 1 : 0);
    switch (answer) {
    case 0:
        return MessageBoxResult::Ok;
    case 2:
        return MessageBoxResult::Retry;
    case 3:
        return MessageBoxResult::Ignore;
    default:
        return ok ? MessageBoxResult::Ok : MessageBoxResult::Abort;
    }
}

const char* logFilePath() {
    // Emscripten's standard output: each line goes to the browser's console.
    return "/dev/stdout";
}

bool handLinkToPage(const std::string& fragment) {
    return handToPage(fragment.c_str()) != 0;
}
