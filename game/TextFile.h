// Reading and writing the game's small text files (the machine, the levels, the progress).
//
// readTextFile reads a regular file of at most maxBytes; opening it never blocks (a FIFO or a
// device is refused) and it never reads more than one byte past the limit. writeTextFile writes a
// new file in the same directory, flushes it to the disk (fsync) and renames it over path, so the
// file is always whole; on failure path is as it was and the new file is removed. Both say what
// failed in one line ("cannot be opened: No such file or directory"); kind names the file in
// the message of one that is too large ("a machine file"). readTextFile's error is the system's
// error number (errno) when opening or reading failed, else 0.
#pragma once

#include <cstddef>
#include <string>

bool readTextFile(const std::string& path, std::size_t maxBytes, const char* kind,
                  std::string& text, std::string& what, int& error);
// The C library's words for a system error (strerror's), as glibc has them on every build.
const char* systemErrorText(int error);
bool writeTextFile(const std::string& path, const std::string& text, std::string& reason);
