// What differs between the desktop program and the WebAssembly build in the browser, behind one
// interface; CMake links the build's implementation: Desktop.cpp and DesktopWindow.cpp, or Web.cpp
// and WebWindow.cpp (the *Window files use SDL and belong to the kernel library, the others to
// kernel_base).
//
// The desktop: an X11 box (or the terminal), log.txt in the working directory, a plain loop.
// The browser: a dialog in the page, the console, the browser's animation frames.
#pragma once

#include "kernel/MessageBox.h"

#include <functional>
#include <string>

// Shows a modal box on the screen and waits for the answer (MessageBox.h says what it shows).
MessageBoxResult showPlatformMessageBox(const std::string& caption, const std::string& text,
                                        MessageBoxButtons buttons, MessageBoxIcon icon);

// The file the log's lines are written to: log.txt, or a stream that reaches the console.
const char* logFilePath();

// Hands a machine link's fragment ("#1....") to the page, which puts the whole link on the
// clipboard and shows it (the browser). False where there is no page (the desktop, node).
bool handLinkToPage(const std::string& fragment);

// Before SDL_Init: points SDL at the video driver that offers OpenGL.
void chooseVideoDriver();
// Before SDL_SetVideoMode: asks for buffer swaps in step with the display, where the driver can.
void prepareVideoMode();

// Runs frame after frame until quitting() is true, tested before each frame; then finish. The
// desktop's loop returns after finish. The browser's runs each frame on an animation frame (none
// while the tab is hidden) and hands control back to the browser at once, so the caller's code
// after the call never runs; finish runs after the last frame.
void runMainLoop(const std::function<void()>& frame, const std::function<bool()>& quitting,
                 const std::function<void()>& finish);

// Whether something outside the program paces the frames (the browser's animation frames), so
// the loop must not sleep out a frame of its own.
bool framesPacedByHost();

// The SDL 1.2 key symbol of a key event's symbol. The desktop's SDL gives SDL 1.2 symbols; the
// browser's gives SDL 2 scancodes with bit 10 set for the keys that have no character: those the
// game takes (Ctrl, Shift, PageUp, PageDown) are turned into their SDL 1.2 symbols.
int keySymbol(int eventSymbol);
