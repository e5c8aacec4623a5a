// What the display tests that play the real program share: a shell command's output, a
// screenshot of the game's window read as pixels of the 60 by 60 world, and waiting for a
// condition. Header-only; the screenshot needs ImageMagick's import and an X display.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace WindowShot {

// The sky's colour, 0xRRGGBB, where no beam or ground is drawn.
constexpr unsigned long kSky = 0x8080ff;

// Runs a shell command and returns its standard output.
inline std::string output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return text;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get())) {
        text += buffer;
    }
    return text;
}

// A screenshot of the window, which shows the whole 60 by 60 world.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    int column(float x) const { return int(x * width / 60); }
    int row(float y) const { return int(height - y * height / 60); }
    // The colour at a world point, 0xRRGGBB.
    unsigned long at(float x, float y) const {
        const unsigned char* p = &rgb[(std::size_t(row(y)) * width + column(x)) * 3];
        return (unsigned long)p[0] << 16 | p[1] << 8 | p[2];
    }
    // The pixels of the world rectangle [x0, x1] by [y0, y1], row by row.
    std::vector<unsigned char> region(float x0, float y0, float x1, float y1) const {
        std::vector<unsigned char> pixels;
        for (int r = row(y1); r < row(y0); ++r) {
            const unsigned char* p = &rgb[(std::size_t(r) * width + column(x0)) * 3];
            pixels.insert(pixels.end(), p, p + std::size_t(column(x1) - column(x0)) * 3);
        }
        return pixels;
    }
};

// The window as the screen shows it, through a binary PPM written to path; empty on failure.
inline Shot screenshot(const std::string& window, const std::string& path) {
    Shot shot;
    if (std::system(("import -window " + window + " -depth 8 ppm:" + path).c_str()) != 0) {
        return shot;
    }
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) {
        return Shot{};
    }
    shot.rgb.resize(std::size_t(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), std::streamsize(shot.rgb.size()));
    return shot;
}

// Polls the condition every 100 ms for up to seconds; its last answer.
template <typename Condition> bool waitUntil(Condition condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

} // namespace WindowShot
