/*
 * Turns a machine file's text into a link fragment and back: deflate, then base64url without
 * padding, behind the version and a dot. Decoding checks in order the length, the dot, the version
 * and the alphabet, then inflates with a bound of the machine file's largest size. It stops at the
 * first check that fails, with a one-line reason.
 */
#include "game/MachineLink.h"

#include "game/Machine.h"
#include "game/link/Compression.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kNotInAlphabet = -1;

// Maps each byte to its position in kAlphabet, or to kNotInAlphabet; fromBase64Url builds it once
// into a static.
std::array<int, 256> decodeTable() {
    std::array<int, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

// Takes bits high bit first and emits a character whenever six are waiting. bits is unsigned, so
// older bits overflow away and only the low ones are read. One byte gives 8 bits: one character,
// then 2 bits left over, shifted up into a second character. Two bytes give three characters,
// three bytes give four.
std::string toBase64Url(const std::string& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += kAlphabet[(bits >> count) & 0x3f];
        }
    }
    if (count > 0) {
        text += kAlphabet[(bits << (6 - count)) & 0x3f];
    }
    return text;
}

// False when text holds a character outside base64url, or a length no bytes give.
bool fromBase64Url(std::string_view text, std::string& bytes) {
    static const std::array<int, 256> table = decodeTable();
    // One leftover character holds only 6 bits, less than a byte, so no byte count encodes to a
    // length of 4n + 1.
    if (text.size() % 4 == 1) {
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = table[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet) {
            return false;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return true;
}

// The version as an error shows it: at most this many characters, each outside printable ASCII
// shown as "?", so the error stays one printable line.
constexpr std::size_t kMaxQuotedVersion = 16;

std::string quotedVersion(std::string_view version) {
    std::string text(version.substr(0, kMaxQuotedVersion));
    for (char& c : text) {
        // Works whether char is signed or unsigned: a byte of 0x80 or above is either negative or
        // above 0x7e.
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return "\"" + text + "\"";
}

} // namespace

std::string machineLinkFragment(const std::string& machineText) {
    return "#" + std::string(kLinkVersion) + "." + toBase64Url(deflateRaw(machineText));
}

bool looksLikeLink(std::string_view argument) {
    return argument.find('#') != std::string_view::npos;
}

bool machineTextFromLink(std::string_view link, std::string& text, std::string& reason) {
    const std::size_t hash = link.rfind('#');
    const std::string_view fragment = hash == std::string_view::npos ? link : link.substr(hash + 1);
    // The length is checked before any decoding, so an overlong argument costs no further work.
    if (fragment.size() > kMaxLinkChars) {
        reason = "the link is too long";
        return false;
    }
    const std::size_t dot = fragment.find('.');
    if (dot == std::string_view::npos) {
        reason = "the link holds no machine";
        return false;
    }
    const std::string_view version = fragment.substr(0, dot);
    if (version != kLinkVersion) {
        reason = "the link is of version " + quotedVersion(version) + ", this game reads version " +
                 std::string(kLinkVersion);
        return false;
    }
    std::string packed;
    if (!fromBase64Url(fragment.substr(dot + 1), packed)) {
        reason = "the link is damaged: not base64url";
        return false;
    }
    std::string why;
    if (!inflateRaw(packed, MachineLimits::kMaxFileBytes, text, why)) {
        reason = "the link is damaged: " + why;
        return false;
    }
    return true;
}
