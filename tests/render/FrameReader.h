// Reads back what a frame drew: the back buffer before the swap, addressed in world units.
//
// The window shows the world square 0..60 by 0..60 with y up, so a world point lies in pixel
// column x * W / 60 and in GL row y * H / 60 counted from the bottom. Needs the game's current
// OpenGL context.
#pragma once

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Within tolerance in every channel.
inline bool near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The colour the window shows for a colour c with alpha a blended over an opaque background.
inline Rgb blendOver(float r, float g, float b, float a, Rgb under) {
    auto channel = [a](float c, int u) { return int(std::lround(255.0f * c * a + u * (1 - a))); };
    return Rgb{channel(r, under.r), channel(g, under.g), channel(b, under.b)};
}

class FrameReader {
public:
    FrameReader(int width, int height) : mWidth(width), mHeight(height) {}

    // Copies the back buffer; call after drawing and before the swap.
    void read() {
        mPixels.assign(std::size_t(mWidth) * mHeight * 3, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, mWidth, mHeight, GL_RGB, GL_UNSIGNED_BYTE, mPixels.data());
    }

    Rgb at(float worldX, float worldY) const {
        return pixel(int(std::floor(worldX * mWidth / 60.0f)),
                     int(std::floor(worldY * mHeight / 60.0f)));
    }

    // Pixel column and GL row (from the bottom).
    Rgb pixel(int column, int row) const {
        const std::uint8_t* p = &mPixels[(std::size_t(row) * mWidth + column) * 3];
        return Rgb{p[0], p[1], p[2]};
    }

    // Pixels close to white in the world rectangle from (x0, y0) to (x1, y1).
    int countWhite(float x0, float y0, float x1, float y1) const {
        int count = 0;
        for (int row = int(y0 * mHeight / 60); row < int(y1 * mHeight / 60); ++row) {
            for (int column = int(x0 * mWidth / 60); column < int(x1 * mWidth / 60); ++column) {
                const Rgb c = pixel(column, row);
                count += (c.r > 235 && c.g > 235 && c.b > 235) ? 1 : 0;
            }
        }
        return count;
    }

    const std::vector<std::uint8_t>& pixels() const { return mPixels; }

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mPixels;
};
