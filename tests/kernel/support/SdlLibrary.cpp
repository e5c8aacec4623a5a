/*
 * Finds the directory from which a running process loaded libSDL-1.2 by scanning its /proc maps
 * file, and reads from the environment which library and directory the test run expects. Both
 * directories go through resolved, so a test can compare them as plain strings.
 */
#include "support/SdlLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// canonical follows every link but fails on a path that does not exist; the error code keeps it
// from throwing, and the path is then returned as given.
std::string resolved(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? path.string() : real.string();
}

} // namespace

std::string loadedSdlDirectory(pid_t pid) {
    // Each line of maps: address, permissions, offset, device, inode, then the mapped file.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The mapped file's path starts at the first slash; lines without one, such as anonymous
        // mappings, are skipped.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const fs::path file = line.substr(slash);
        // rfind with position 0 is a prefix test, so names with a version suffix such as
        // libSDL-1.2.so.0 also match.
        if (file.filename().string().rfind("libSDL-1.2.so", 0) == 0) {
            return resolved(file.parent_path());
        }
    }
    // Also reached when the maps file could not be opened, for example after the process has
    // ended.
    return "";
}

std::string expectedSdlDirectory() {
    const char* dir = std::getenv("FULCRIX_TEST_SDL_DIR");
    return dir != nullptr && *dir != '\0' ? resolved(dir) : "";
}

bool onSdl12Compat() {
    const char* name = std::getenv("FULCRIX_TEST_SDL");
    return name != nullptr && std::string(name) == "sdl12-compat";
}
