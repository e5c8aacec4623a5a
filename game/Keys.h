// The keys and mouse buttons the game answers to, as the kernel passes them: SDL 1.2 key symbols
// and SDL button numbers. Kept here as plain numbers so the game logic does not include SDL.
#pragma once

namespace Key {
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kB = 98;
constexpr int kG = 103;
constexpr int kR = 114; // rewind: added; the other keys leave R unused
constexpr int kL = 108; // the link to the machine last started: added, as R
constexpr int kDelete = 127;
constexpr int kPageUp = 280;   // the previous level: added, as the keys below
constexpr int kPageDown = 281; // the next level
constexpr int kY = 121;        // with Ctrl: redo
constexpr int kZ = 122;        // with Ctrl: undo; with Ctrl and Shift: redo
constexpr int kRightShift = 303;
constexpr int kLeftShift = 304;
constexpr int kRightCtrl = 305;
constexpr int kLeftCtrl = 306;
} // namespace Key

namespace MouseButton {
constexpr unsigned kLeft = 1;
constexpr unsigned kMiddle = 2;
constexpr unsigned kRight = 3;
} // namespace MouseButton
