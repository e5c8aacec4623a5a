// A machine in a link: the machine file's text, compressed with raw deflate (RFC 1951), in
// base64url (RFC 4648, no padding), after a version: "#1." + base64url(deflate-raw(text)). The
// fragment of a page's address carries it, so no server sees the machine. The whole file is
// carried, so the machine rebuilt from a link is bit for bit the one kept. The format is in
// doc/web.md.
//
// Decoding refuses, with one line saying what is wrong, a link that is damaged, cut short, of an
// unknown version or too large; it never decompresses more than a machine file's largest size.
// The decoded text still goes through the machine file's reader.
#pragma once

#include <string>
#include <string_view>

constexpr std::string_view kLinkVersion = "1";
// The longest fragment decoded, characters: the base64url of the largest compressed machine,
// which is at most a little larger than the largest machine file.
constexpr std::size_t kMaxLinkChars = (8u << 20) / 3 * 4 + 1024;

// The fragment, "#" included, for a machine file's text: the same on every build.
std::string machineLinkFragment(const std::string& machineText);

// Whether argument is a link or a fragment rather than a file name: it holds a "#".
bool looksLikeLink(std::string_view argument);

// The machine file's text from a whole link (anything up to the last "#" is ignored) or a
// fragment. On false, reason is one line saying what is wrong and text is unchanged.
bool machineTextFromLink(std::string_view link, std::string& text, std::string& reason);
