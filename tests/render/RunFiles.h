// A working directory for a test that opens the game's real window: a temporary folder holding
// the built run files (images and font from the build's run directory) and a config.cfg for a
// window of the given size. The process changes into it, since the game and its kernel read
// their files from the working directory and the log is written there.
#pragma once

#include "support/TestProcess.h"

#include <filesystem>
#include <string>
#include <unistd.h>

inline void prepareRunFiles(const TempDir& dir, int width, int height) {
    namespace fs = std::filesystem;
    for (const char* name : {"beam.png", "spring.png", "spinner.png", "ground.png", "font.ttf"}) {
        fs::copy_file(fs::path(FULCRIX_RUN_DIR) / name, fs::path(dir.file(name)),
                      fs::copy_options::overwrite_existing);
    }
    writeFile(dir.file("config.cfg"), "// test window\nScreenWidth: " + std::to_string(width) +
                                          "\nScreenHeight: " + std::to_string(height) +
                                          "\nFullscreen: 0\n");
}

inline bool enterRunFiles(const TempDir& dir, int width, int height) {
    prepareRunFiles(dir, width, height);
    return chdir(dir.path().c_str()) == 0;
}
