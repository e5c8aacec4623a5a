// Raw deflate (RFC 1951) for machine links, as the browsers' CompressionStream('deflate-raw')
// writes and reads it. The desktop's uses zlib; the WebAssembly build's uses node's zlib where
// it runs under node (the browser compresses in the page instead).
#pragma once

#include <string>

// Compresses data. False (reason set) when this build cannot.
bool deflateRaw(const std::string& data, std::string& packed, std::string& reason);

// Decompresses packed into data, but never more than maxBytes: more is refused. On false, reason
// says why in a few words (damaged, cut short, too large).
bool inflateRaw(const std::string& packed, std::size_t maxBytes, std::string& data,
                std::string& reason);
