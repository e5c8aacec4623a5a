/*
 * Implements the line format that the game's text files share. LineReader splits a text into
 * numbered lines of space-separated fields and skips blank and # lines. readFileHeader checks the
 * first of those lines against "Fulcrix KIND VERSION". A refusal carries a line number, which
 * describeFileError turns into "FILE:LINE: what", and quotedField keeps any file content it quotes
 * short and printable. readLineFile only loads the bytes, and a format's reader, such as the
 * machine file's, then walks them with a LineReader.
 */
#include "game/LineFile.h"

#include "game/TextFile.h"

#include <charconv>

namespace {

// The longest piece of a field that an error quotes, bytes.
constexpr std::size_t kMaxQuoted = 32;
constexpr std::string_view kFormatName = "Fulcrix";

// A CR counts as a separator, so a CRLF line such as "beams 3\r" still splits into the fields
// "beams" and "3".
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::string describeFileError(const std::string& file, const FileError& error) {
    if (error.line == 0) {
        return file + ": " + error.what;
    }
    return file + ":" + std::to_string(error.line) + ": " + error.what;
}

// mLineNumber counts every line, blank and comment lines included, so a returned number is the
// line's place in the file; text and fields are views into the reader's text, not copies.
bool LineReader::next(FileLine& line) {
    while (mPos < mText.size()) {
        std::size_t end = mText.find('\n', mPos);
        if (end == std::string_view::npos) {
            end = mText.size();
        }
        line.text = mText.substr(mPos, end - mPos);
        // When the last line has no newline, mPos passes the text's size by one, and the loop
        // condition then ends the scan.
        mPos = end + 1;
        line.number = ++mLineNumber;
        line.fields.clear();
        for (std::size_t i = 0; i < line.text.size();) {
            while (i < line.text.size() && isSpace(line.text[i])) {
                ++i;
            }
            const std::size_t start = i;
            while (i < line.text.size() && !isSpace(line.text[i])) {
                ++i;
            }
            if (i > start) {
                line.fields.push_back(line.text.substr(start, i - start));
            }
        }
        // Every field is non-empty, so fields[0][0] exists; only a leading # makes a comment, and
        // a # inside a later field stays data.
        if (!line.fields.empty() && line.fields[0][0] != '#') {
            return true;
        }
    }
    return false;
}

std::string quotedField(std::string_view field) {
    std::string text = "\"";
    for (std::size_t i = 0; i < field.size() && i < kMaxQuoted; ++i) {
        const char c = field[i];
        // A tab or any byte outside printable ASCII becomes '?', so a field holding "a", a tab and
        // "b" is quoted as "a?b".
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (field.size() > kMaxQuoted) {
        text += "...";
    }
    return text + "\"";
}

bool readFileHeader(LineReader& reader, std::string_view kind, std::initializer_list<int> versions,
                    int& version, FileError& error) {
    const std::string name = std::string(kFormatName) + " " + std::string(kind) + " file";
    FileLine line;
    if (!reader.next(line)) {
        error = FileError{0, "the file is empty: not a " + name, 0};
        return false;
    }
    const std::string header = std::string(kFormatName) + " " + std::string(kind) + " " +
                               std::to_string(*versions.begin());
    // The check on line.number refuses a header that comes after a blank or comment line, even if
    // that later line reads correctly.
    if (line.number != 1 || line.fields.size() != 3 || line.fields[0] != kFormatName ||
        line.fields[1] != kind) {
        // The first line is what is wrong, whatever line the reader met first.
        error = FileError{1, "not a " + name + ": its first line is not \"" + header + "\"", 0};
        return false;
    }
    const std::string_view token = line.fields[2];
    unsigned long long read = 0;
    // Parsing into an unsigned type refuses a sign, so "-1" fails, and ptr must reach the token's
    // end, so "2x" fails too.
    const std::from_chars_result result =
        std::from_chars(token.data(), token.data() + token.size(), read);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
        error = FileError{1, "the version " + quotedField(token) + " is not a number", 0};
        return false;
    }
    for (const int known : versions) {
        // Both sides are compared as unsigned long long, so a value too large for int is compared
        // in full instead of being cut down first.
        if (read == static_cast<unsigned long long>(known)) {
            version = known;
            return true;
        }
    }
    std::string known = versions.size() == 1 ? "version " : "versions ";
    std::size_t i = 0;
    for (const int v : versions) {
        // {1} gives "version 1" and {1, 2, 3} gives "versions 1, 2 and 3".
        known += (i == 0 ? "" : i + 1 == versions.size() ? " and " : ", ") + std::to_string(v);
        ++i;
    }
    error = FileError{
        1, "version " + quotedField(token) + " is not known: this game reads " + known, 0};
    return false;
}

bool readLineFile(const std::string& path, std::size_t maxBytes, const char* kind,
                  std::string& text, FileError& error) {
    // Resetting the error first keeps an earlier call's errno out of it; readTextFile fills only
    // what and systemError, so line stays 0, the file as a whole.
    error = FileError();
    return readTextFile(path, maxBytes, kind, text, error.what, error.systemError);
}
