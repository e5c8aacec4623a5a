// Inflating links in the WebAssembly build: node's zlib, synchronous, where the program runs under
// node (fulcrix-score.js), with the desktop's rules: output beyond the limit is too large, a
// stream the input ends inside is cut short, and a stream with bytes after its end is damaged.
// The page reads links itself, with the browser's DecompressionStream; in the page this reports
// that it cannot.
#include "game/link/Compression.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Inflates size bytes at data with node's zlib; returns a malloc'ed result (its length first, as
// 4 bytes): the data, or with *failed set the reason.
// JavaScript, which clang-format would take for C++:
// clang-format off
EM_JS(char*, nodeInflate, (const char* data, int size, double maxBytes, int* failed), {
    function result(bytes, bad) {
        const out = _malloc(bytes.length + 4);
        HEAPU32[out >> 2] = bytes.length;
        HEAPU8.set(bytes, out + 4);
        HEAP32[failed >> 2] = bad;
        return out;
    }
    function refuse(why) { return result(new TextEncoder().encode(why), 1); }
    if (typeof process === 'undefined' || typeof require === 'undefined') {
        return refuse('decompression is not available here');
    }
    const zlib = require('zlib');
    const input = HEAPU8.slice(data, data + size);
    let inflated;
    try {
        inflated = zlib.inflateRawSync(input, {maxOutputLength : maxBytes, info : true});
    } catch (e) {
        if (e.code === 'ERR_BUFFER_TOO_LARGE' || e instanceof RangeError) {
            return refuse('the machine in it is too large');
        }
        return refuse(e.code === 'Z_BUF_ERROR' ? 'it is cut short' : 'it is damaged');
    }
    // The engine's count of the bytes it took: fewer than were given leaves bytes after the end.
    if (inflated.engine.bytesWritten !== input.length) {
        return refuse('it is damaged');
    }
    return result(inflated.buffer, 0);
});
// clang-format on

} // namespace

bool inflateRaw(const std::string& packed, std::size_t maxBytes, std::string& data,
                std::string& reason) {
    int failed = 0;
    char* result = nodeInflate(packed.data(), static_cast<int>(packed.size()),
                               static_cast<double>(maxBytes), &failed);
    std::uint32_t length;
    __builtin_memcpy(&length, result, sizeof length);
    std::string bytes(result + 4, length);
    std::free(result);
    if (failed) {
        reason = bytes;
        return false;
    }
    data = std::move(bytes);
    return true;
}
