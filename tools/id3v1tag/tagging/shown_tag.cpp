/*
 * Adjusts a decoded tag by the block's own bytes, with CGenreNames telling whether the genre
 * number has a name.
 */
#include "id3v1tag/tagging/shown_tag.h"

#include "MemID3V1/AttributeIds.h"

namespace id3v1tag {

ShownGenre ShowAs(const TagBlock& block, CGenreNames* genres, DecodedTag* decoded) {
  const auto track = decoded->find(ATTR_TRACK);
  // The entry stays in the map, only emptied, so at(ATTR_TRACK) still works.
  if (track != decoded->end() && !id3v1::HasTrack(block.data())) track->second.reset();
  ShownGenre genre;
  const uint8_t number = block[id3v1::kGenreOffset];
  if (number != id3v1::kNoGenre && decoded->count(ATTR_GENRE) != 0) {
    genre.number = number;
    genre.bNamed = genres->IsNamed(number);
  }
  return genre;
}

}  // namespace id3v1tag
