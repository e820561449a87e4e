// What a host needs to know of the ID3v1 block: its size and marker, to find
// it in a file, and the byte of the genre number, which the module's tags
// give only by name. Everything else inside is the module's: a host learns it
// by asking the module (encode, then decode).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t kTagSize = 128;
using TagBlock = std::array<uint8_t, kTagSize>;
constexpr size_t kGenreByte = 127;

// The last 128 bytes of a file hold a tag when they start with "TAG".
inline bool HasTagMarker(const uint8_t* block) { return std::memcmp(block, "TAG", 3) == 0; }
