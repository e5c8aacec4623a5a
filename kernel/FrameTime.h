// The frame time from two SDL tick readings in milliseconds, as the main loop measures it.
#pragma once

#include <cstdint>

// (now - last) as an unsigned 32-bit difference, so a wrapped tick count still gives the right
// value, divided by 1000 in double precision and rounded to a float.
inline float frameSeconds(std::uint32_t now, std::uint32_t last) {
    return static_cast<float>(static_cast<double>(static_cast<std::uint32_t>(now - last)) / 1000.0);
}
