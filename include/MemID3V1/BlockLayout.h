// The 128-byte ID3v1 block (ID3v1.1 when it holds a track number) at the end
// of a file: where each field's bytes lie. The layout is fixed; the module's
// codec is built on this description, and a host may use it to find a tag,
// to read, compare or clear a field's bytes, and to read or set the track and
// genre bytes. A text field holds narrow text in the tag's code page up to its
// first zero byte: converting it to and from UTF-16 is the module's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace id3v1 {

constexpr size_t kBlockSize = 128;
constexpr char kMarker[3] = {'T', 'A', 'G'};

// The bytes of a field: from offset, width bytes.
struct ByteRange {
  size_t offset;
  size_t width;
  constexpr size_t End() const { return offset + width; }
};

constexpr ByteRange kTitleBytes{3, 30};
constexpr ByteRange kArtistBytes{33, 30};
constexpr ByteRange kAlbumBytes{63, 30};
constexpr ByteRange kYearBytes{93, 4};
// The comment has 30 bytes in an ID3v1.0 block; in an ID3v1.1 block the last
// two are the track marker (zero) and the track number, leaving it 28.
constexpr ByteRange kCommentBytes{97, 30};
constexpr size_t kCommentWidthBesideTrack = 28;
constexpr size_t kTrackMarkerOffset = 125;  // zero when byte 126 holds a track
constexpr size_t kTrackOffset = 126;
constexpr ByteRange kTrackBytes{kTrackMarkerOffset, 2};
constexpr size_t kGenreOffset = 127;
constexpr ByteRange kGenreBytes{kGenreOffset, 1};
// The genre byte of a tag without a genre.
constexpr uint8_t kNoGenre = 255;

static_assert(kTitleBytes.offset == sizeof kMarker, "the title follows the marker");
static_assert(kArtistBytes.offset == kTitleBytes.End(), "the artist follows the title");
static_assert(kAlbumBytes.offset == kArtistBytes.End(), "the album follows the artist");
static_assert(kYearBytes.offset == kAlbumBytes.End(), "the year follows the album");
static_assert(kCommentBytes.offset == kYearBytes.End(), "the comment follows the year");
static_assert(kCommentBytes.offset + kCommentWidthBesideTrack == kTrackMarkerOffset,
              "a comment beside a track ends at the track marker");
static_assert(kTrackOffset == kTrackMarkerOffset + 1, "the track follows its marker");
static_assert(kCommentBytes.End() == kGenreOffset, "a comment without a track ends at the genre");
static_assert(kTrackBytes.End() == kGenreOffset, "the track bytes end at the genre");
static_assert(kGenreBytes.End() == kBlockSize, "the genre is the last byte");

// True when the block (kBlockSize bytes) starts with the marker.
inline bool HasMarker(const uint8_t* block) {
  return std::memcmp(block, kMarker, sizeof kMarker) == 0;
}

// True when the block holds a track number: the marker byte is zero and the
// track byte is not. The module's decoder gives a zero marker's track even
// when it is 0; TagLib and mutagen read track 0 as none.
constexpr bool HasTrack(const uint8_t* block) {
  return block[kTrackMarkerOffset] == 0 && block[kTrackOffset] != 0;
}

// The comment's bytes in this block: 28 beside a track, 30 without.
constexpr ByteRange CommentBytes(const uint8_t* block) {
  return {kCommentBytes.offset, HasTrack(block) ? kCommentWidthBesideTrack : kCommentBytes.width};
}

// The bytes of a text field (a range of the block) before its first zero byte.
inline size_t TextLength(const uint8_t* block, const ByteRange& field) {
  const void* zero = std::memchr(block + field.offset, 0, field.width);
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) -
                                               (block + field.offset))
                         : field.width;
}

}  // namespace id3v1
