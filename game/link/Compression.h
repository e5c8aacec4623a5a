// Raw deflate (RFC 1951) for machine links, as the browsers' DecompressionStream('deflate-raw')
// reads it. Every build writes it with the game's own deflate (Deflate.cpp), so a machine's link
// is the same bytes on the desktop, under node and in the page. Reading is zlib's inflate: the
// desktop's zlib, node's where the WebAssembly build runs under node; the page reads links
// itself, with the browser's DecompressionStream.
#pragma once

#include <cstddef>
#include <string>

// The data compressed.
std::string deflateRaw(const std::string& data);

// Decompresses packed into data, but never more than maxBytes: more is refused. The stream must
// end with the last byte of packed: bytes after its end make it damaged. On false, reason says
// why in a few words (damaged, cut short, too large) and is the same on every build.
bool inflateRaw(const std::string& packed, std::size_t maxBytes, std::string& data,
                std::string& reason);
