// The settings store: named integers read once from a text file such as config.cfg.
//
// Lines are "name:value" with every space removed first; lines starting with "//" are comments.
// Problems are reported through ASSERT and never end the process.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class Settings {
public:
    explicit Settings(const std::string& fileName);

    // The value stored for name; an absent name is reported and gives 0.
    std::int32_t getValue(const std::string& name) const;

private:
    std::map<std::string, std::int32_t> mSettings;
};
