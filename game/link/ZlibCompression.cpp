// Inflating links through zlib (Debian's zlib1g).
#include "game/link/Compression.h"

#include <zlib.h>

namespace {

// zlib's window bits for raw deflate, without zlib's header and check: -15.
constexpr int kRawWindowBits = -15;
constexpr std::size_t kChunk = 64 * 1024;

} // namespace

bool inflateRaw(const std::string& packed, std::size_t maxBytes, std::string& data,
                std::string& reason) {
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK) {
        reason = "cannot start decompression";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    int result = Z_OK;
    while (result == Z_OK) {
        // Grows by a chunk at a time, never past the limit plus one chunk.
        const std::size_t used = out.size();
        out.resize(used + kChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(kChunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + kChunk - stream.avail_out);
        if (out.size() > maxBytes) {
            inflateEnd(&stream);
            reason = "the machine in it is too large";
            return false;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            break; // the input ended before the stream did
        }
    }
    const bool trailing = result == Z_STREAM_END && stream.avail_in != 0;
    inflateEnd(&stream);
    if (result == Z_STREAM_END && !trailing) {
        data = std::move(out);
        return true;
    }
    reason = result == Z_BUF_ERROR ? "it is cut short" : "it is damaged";
    return false;
}
