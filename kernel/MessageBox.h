// The modal message box of the Linux desktop: an X11 dialog of our own.
//
// showMessageBox blocks the calling (main) thread until the player answers, then the box is gone.
// Without an X display the caption and text go to standard error and, when standard input is a
// terminal, the choice is asked there; otherwise the default button is taken.
// Tests install a handler so that no test ever waits for a person.
#pragma once

#include <functional>
#include <string>

enum class MessageBoxButtons { Ok, AbortRetryIgnore };
enum class MessageBoxResult { Ok, Abort, Retry, Ignore };
enum class MessageBoxIcon { None, Error };

// caption: the window's title; text: shown line by line (split at line feeds). The answer is one
// of the buttons asked for. Closing an Ok box through the window manager answers Ok; an
// AbortRetryIgnore box cannot be closed that way.
MessageBoxResult showMessageBox(const std::string& caption, const std::string& text,
                                MessageBoxButtons buttons,
                                MessageBoxIcon icon = MessageBoxIcon::None);

// The button that has the focus when the box opens, and the answer when nobody can be asked:
// Ok, or Abort.
MessageBoxResult defaultButton(MessageBoxButtons buttons);

using MessageBoxHandler = std::function<MessageBoxResult(
    const std::string& caption, const std::string& text, MessageBoxButtons buttons)>;

// Routes every later box to handler instead of the screen; an empty handler restores the real box.
void setMessageBoxHandler(MessageBoxHandler handler);

// Called just before every box that is put on the screen and just after it with the answer (not
// around an installed handler). The kernel uses them to leave full screen while a box is up: a
// full-screen SDL window holds the keyboard and the pointer, so the box could neither be seen nor
// answered. Empty functions remove the hooks.
void setMessageBoxScreenHooks(std::function<void()> before,
                              std::function<void(MessageBoxResult answer)> after);
