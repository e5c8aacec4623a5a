// What the game's line-based text files (the machine file, the level files, the progress file)
// share: one splitter, one quoting, one header check and one error.
//
// Each file is lines of fields, separated by spaces and tabs (a CR before the line end is a
// space too); blank lines and lines whose first field starts with # are comments. The first line
// is "Fulcrix KIND VERSION". A file is refused with the line and what is wrong, shown as
// "FILE:LINE: what"; the caller keeps the first refusal.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Why a file was refused.
struct FileError {
    std::size_t line = 0; // 1 for the first line; 0 for the file as a whole
    std::string what;     // one line, no line end
    int systemError = 0;  // errno when the file could not be opened or read, else 0
};

// "FILE:LINE: what", or "FILE: what" for the file as a whole.
std::string describeFileError(const std::string& file, const FileError& error);

// A line that is not blank or a comment.
struct FileLine {
    std::size_t number = 0;               // 1 for the first line
    std::string_view text;                // the whole line, without its end
    std::vector<std::string_view> fields; // at least one
};

// The lines of a text that are not blank or comments, in order. The text must outlive it.
class LineReader {
public:
    explicit LineReader(std::string_view text) : mText(text) {}

    // The next such line; false at the end of the text.
    bool next(FileLine& line);
    // The number of the line after the last one of the text: where a file cut short ends.
    std::size_t endLine() const { return mLineNumber + 1; }

private:
    std::string_view mText;
    std::size_t mPos = 0;
    std::size_t mLineNumber = 0;
};

// A field as an error shows it: quoted, its first 32 bytes then "...", every byte that is not
// printable ASCII as '?', so the message stays one printable line whatever the file holds.
std::string quotedField(std::string_view field);

// Reads the first line, which must be "Fulcrix KIND VERSION" with one of versions. On false,
// error is set: the file is empty (the file as a whole), or line 1 is not that line (whatever
// line the reader met first), or its version is not a number, or not one of versions.
bool readFileHeader(LineReader& reader, std::string_view kind, std::initializer_list<int> versions,
                    int& version, FileError& error);

// Reads the file at path, a regular file of at most maxBytes, into text (game/TextFile.h); on
// false, error says why, with the system's error number where there is one. kind names the file
// in the refusal of one too large ("a machine file").
bool readLineFile(const std::string& path, std::size_t maxBytes, const char* kind,
                  std::string& text, FileError& error);
