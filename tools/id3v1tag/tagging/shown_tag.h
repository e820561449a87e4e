// A tag as the tool shows it: the module's reading of the block, with the
// track and the genre as the block's bytes (by the public layout) say.
#pragma once

#include <cstdint>
#include <optional>

#include "id3v1tag/tagging/genre.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// The genre byte: its number, none for 255 (no genre) or when the genre is
// not shown, and whether the genre list names it (the name shown is the
// module's reading; without one the genre is shown by its number alone).
struct ShownGenre {
  std::optional<uint8_t> number;
  bool bNamed = false;
};

// Brings *decoded, the module's reading of block, to what is shown (no track
// unless the block holds one: a zero track is none, as for ID3v1.0), and
// tells the genre byte's part.
ShownGenre ShowAs(const TagBlock& block, CGenreNames* genres, DecodedTag* decoded);

}  // namespace id3v1tag
