// Raw deflate in the WebAssembly build: node's zlib, synchronous, where the program runs under
// node (fulcrix-score.js). The page compresses and decompresses links itself, with the browser's
// CompressionStream; in the page these report that they cannot.
#include "game/link/Compression.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Calls node's zlib on size bytes at data; returns a malloc'ed result (its length first, as
// 4 bytes) or 0 with the reason in the same form, negated in kind by *failed.
// JavaScript, which clang-format would take for C++:
// clang-format off
EM_JS(char*, nodeZlib, (const char* data, int size, int inflate, double maxBytes, int* failed), {
    function result(bytes, bad) {
        const out = _malloc(bytes.length + 4);
        HEAPU32[out >> 2] = bytes.length;
        HEAPU8.set(bytes, out + 4);
        HEAP32[failed >> 2] = bad;
        return out;
    }
    if (typeof process === 'undefined' || typeof require === 'undefined') {
        return result(new TextEncoder().encode('compression is not available here'), 1);
    }
    const zlib = require('zlib');
    const input = HEAPU8.slice(data, data + size);
    try {
        const output = inflate ? zlib.inflateRawSync(input, {maxOutputLength : maxBytes})
                               : zlib.deflateRawSync(input, {level : 9});
        return result(output, 0);
    } catch (e) {
        const why = e.code === 'ERR_BUFFER_TOO_LARGE' || e instanceof
            RangeError ? 'the machine in it is too large'
                       : (e.code === 'Z_BUF_ERROR' ? 'it is cut short' : 'it is damaged');
        return result(new TextEncoder().encode(why), 1);
    }
});
// clang-format on

bool callNode(const std::string& in, bool inflate, std::size_t maxBytes, std::string& out,
              std::string& reason) {
    int failed = 0;
    char* result = nodeZlib(in.data(), static_cast<int>(in.size()), inflate ? 1 : 0,
                            static_cast<double>(maxBytes), &failed);
    std::uint32_t length;
    __builtin_memcpy(&length, result, sizeof length);
    std::string bytes(result + 4, length);
    std::free(result);
    if (failed) {
        reason = bytes;
        return false;
    }
    out = std::move(bytes);
    return true;
}

} // namespace

bool deflateRaw(const std::string& data, std::string& packed, std::string& reason) {
    return callNode(data, false, 0, packed, reason);
}

bool inflateRaw(const std::string& packed, std::size_t maxBytes, std::string& data,
                std::string& reason) {
    return callNode(packed, true, maxBytes, data, reason);
}
