// A digest of a machine's state: a 64-bit hash of every beam's position, angle, momentum and
// angular momentum, in the machine's order. Two builds whose runs of a machine end in the same
// bits give the same digest, even where their times or scores agree by chance
// (fulcrix --score --digest).
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace Physics {
class Body;
}

// FNV-1a over the bits of each beam's position x and y, angle, momentum x and y and angular
// momentum, as 32-bit little-endian words, beam by beam.
std::uint64_t machineDigest(const std::list<Physics::Body*>& beams);

// The digest as 16 lower-case hexadecimal digits.
std::string digestText(std::uint64_t digest);
