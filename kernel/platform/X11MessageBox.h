// The modal message box drawn with Xlib: a top-level window titled with the caption, the text line
// by line (an error icon beside it when asked for), and a row of buttons.
//
// The default button (Ok, or Abort) has the keyboard focus when the box opens. Tab and the arrow
// keys move the focus, Return or Space presses the focused button, A, R and I press Abort, Retry
// and Ignore, and a click (press and release on the same button) presses it. Escape and the
// window manager's close answer an Ok box with Ok; an Abort/Retry/Ignore box ignores both.
// Blocks until answered, then destroys the window. Uses a display connection of its own.
#pragma once

#include "kernel/MessageBox.h"

#include <optional>

// The answer, or nothing when no X display can be opened.
std::optional<MessageBoxResult> showX11MessageBox(const std::string& caption,
                                                  const std::string& text,
                                                  MessageBoxButtons buttons, MessageBoxIcon icon);
