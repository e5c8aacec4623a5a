// Reads log.txt as tests of the whole program see it: the messages of its lines, in order, with
// the "[seconds] " stamp taken off. A line without a stamp is kept whole, so that a test that
// compares messages shows it. The file may still be growing (a running program): only whole
// lines count.
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> logMessages(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> messages;
    std::string line;
    while (std::getline(in, line) && !in.eof()) {
        const std::size_t end = line.find("] ");
        const bool stamped = !line.empty() && line[0] == '[' && end != std::string::npos;
        messages.push_back(stamped ? line.substr(end + 2) : line);
    }
    return messages;
}

// The last whole message of the log, or "" when there is none yet.
inline std::string lastLogMessage(const std::string& path) {
    const std::vector<std::string> messages = logMessages(path);
    return messages.empty() ? std::string() : messages.back();
}
