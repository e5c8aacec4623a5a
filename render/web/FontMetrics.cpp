/*
 * Reads a TrueType file whole into memory and measures horizontal advances with stb_truetype,
 * scaled to pixels and rounded to 1/64 pixel. The measuring calls read mInfo, which only a load
 * that sets mLoaded fills. textAdvance is the sum of advance over the bytes of a text.
 */
#include "render/web/FontMetrics.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// The largest font file read, bytes.
constexpr std::size_t kMaxFontBytes = 32u << 20;
// FreeType keeps pixel distances in 26.6 fixed point.
constexpr double kSubPixels = 64.0;

} // namespace

FontMetrics::FontMetrics(const char* fontFilePath) {
    std::ifstream file(fontFilePath, std::ios::binary);
    if (!file) {
        return;
    }
    mData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file, or one over 32 MB, leaves mLoaded false.
    if (mData.empty() || mData.size() > kMaxFontBytes) {
        return;
    }
    const int offset = stbtt_GetFontOffsetForIndex(mData.data(), 0);
    mLoaded = offset >= 0 && stbtt_InitFont(&mInfo, mData.data(), offset) != 0;
}

float FontMetrics::scaleFor(unsigned sizePixels) const {
    return stbtt_ScaleForMappingEmToPixels(&mInfo, static_cast<float>(sizePixels));
}

float FontMetrics::advance(int codepoint, unsigned sizePixels) const {
    int advanceUnits = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(&mInfo, codepoint, &advanceUnits, &leftBearing);
    // In double precision, exact for any face: units * pixels per em / units per em.
    const double unitsPerEm =
        1.0 / static_cast<double>(stbtt_ScaleForMappingEmToPixels(&mInfo, 1.0f));
    // Units per em is recovered from the scale for one pixel and rounded to undo float error. For
    // example, 1229 units at 144 pixels with 2048 units per em gives 86.4140625 pixels, which is
    // 5530.5 sixty-fourths and rounds up to 5531, so 86.421875.
    const double pixels = advanceUnits * static_cast<double>(sizePixels) / std::round(unitsPerEm);
    return static_cast<float>(std::floor(pixels * kSubPixels + 0.5) / kSubPixels);
}

float FontMetrics::textAdvance(const char* text, unsigned sizePixels) const {
    float pen = 0.0f;
    // Each byte counts as one codepoint. It is read unsigned, so bytes above 127 do not turn
    // negative.
    for (const char* c = text; *c != '\0'; ++c) {
        pen += advance(static_cast<unsigned char>(*c), sizePixels);
    }
    return pen;
}
