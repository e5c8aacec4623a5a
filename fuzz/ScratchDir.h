// A fresh private directory for a fuzzer's files, under the system's temporary directory
// ($TMPDIR or its default). The caller removes it; an empty result means it could not be made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::string makeScratchDir(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return "";
    }
    const std::string pattern = (base / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}
