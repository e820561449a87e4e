// The ID3v1 block as a host holds it: 128 bytes of its own, laid out as the
// public layout says (MemID3V1/BlockLayout.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "MemID3V1/BlockLayout.h"

constexpr size_t kTagSize = id3v1::kBlockSize;
using TagBlock = std::array<uint8_t, kTagSize>;

// The last 128 bytes of a file hold a tag when they start with "TAG".
inline bool HasTagMarker(const uint8_t* block) { return id3v1::HasMarker(block); }
