// The message box when no X display can be opened: the caption and the text go to standard error,
// and when standard input is a terminal the choice is asked there. Otherwise, or at the end of the
// input, the default button is the answer. Blocks until answered.
#pragma once

#include "kernel/MessageBox.h"

MessageBoxResult showConsoleMessageBox(const std::string& caption, const std::string& text,
                                       MessageBoxButtons buttons);
