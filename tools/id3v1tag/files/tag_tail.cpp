/*
 * Tells whether a marker found kTagSize bytes before a file's end starts an ID3v1 tag or just
 * falls inside an APE or Lyrics3 block that ends the file. FileEndNeeds looks at the last bytes
 * and says how many FileEndOf should be given; FileEndOf then tries the block kinds in turn and
 * settles on an ID3v1 tag when none fits.
 */
#include "id3v1tag/files/tag_tail.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/tag_block.h"

namespace id3v1tag {

namespace {

using Bytes = std::span<const uint8_t>;

constexpr std::string_view kApePreamble = "APETAGEX";
constexpr size_t kApeFooterSize = 32;
constexpr size_t kApeHeaderSize = 32;
constexpr size_t kApeSizeAt = 12;   // in the footer: the tag's size, items and footer
constexpr size_t kApeFlagsAt = 20;  // in the footer: the flags
constexpr uint32_t kApeHasHeader = uint32_t{1} << 31;

constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr std::string_view kLyrics3v1End = "LYRICSEND";
constexpr std::string_view kLyrics3v2End = "LYRICS200";
constexpr size_t kLyrics3v2SizeDigits = 6;
// A v2 block's size counts its bytes from "LYRICSBEGIN" up to the size field.
constexpr size_t kLyrics3v2Trailer = kLyrics3v2SizeDigits + kLyrics3v2End.size();
constexpr size_t kLyrics3v1Reach = kLyrics3v1End.size() + kLyrics3v1Most + kLyricsBegin.size();

// The offset is compared first so that the subtraction cannot wrap.
bool TextAt(Bytes bytes, size_t offset, std::string_view text) {
  return offset <= bytes.size() && text.size() <= bytes.size() - offset &&
         std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

bool EndsWith(Bytes bytes, std::string_view text) {
  return bytes.size() >= text.size() && TextAt(bytes, bytes.size() - text.size(), text);
}

uint32_t LittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

bool HasMarker(Bytes tail) {
  return tail.size() >= kTagSize && HasTagMarker(&tail[tail.size() - kTagSize]);
}

// The size a Lyrics3 v2 trailer gives, or false when the bytes end in none.
bool Lyrics3v2Size(Bytes tail, size_t* size) {
  if (tail.size() < kLyrics3v2Trailer || !EndsWith(tail, kLyrics3v2End)) return false;
  *size = 0;
  // Reads the six digits before the end text: 000200LYRICS200 gives 200, and 999999 is the largest
  // size possible.
  for (size_t i = tail.size() - kLyrics3v2Trailer; i < tail.size() - kLyrics3v2End.size(); ++i) {
    if (tail[i] < '0' || tail[i] > '9') return false;
    *size = *size * 10 + (tail[i] - '0');
  }
  return true;
}

// Relies on the caller's marker check for a long enough tail. The size leaves out the header, so
// 96 with a header reaches back 128 bytes and covers the marker, while 96 alone stops short of it.
bool IsApeTag(Bytes tail) {
  const size_t footer = tail.size() - kApeFooterSize;
  if (!TextAt(tail, footer, kApePreamble)) return false;
  const uint64_t size = LittleEndian32(&tail[footer + kApeSizeAt]);
  const bool header = (LittleEndian32(&tail[footer + kApeFlagsAt]) & kApeHasHeader) != 0;
  return size + (header ? kApeHeaderSize : 0) >= kTagSize;
}

bool IsLyrics3v2(Bytes tail) {
  size_t size = 0;
  if (!Lyrics3v2Size(tail, &size) || size < kLyricsBegin.size()) return false;
  // A size of 200 reaches back 214 bytes, where the block must begin; a tail shorter than that is
  // not taken for one.
  const size_t reach = size + kLyrics3v2Trailer;
  return reach <= tail.size() && TextAt(tail, tail.size() - reach, kLyricsBegin);
}

bool IsLyrics3v1(Bytes tail) {
  if (!EndsWith(tail, kLyrics3v1End)) return false;
  const Bytes before = tail.first(tail.size() - kLyrics3v1End.size());
  // A v1 block gives no size, so its start is searched for, just far enough back to find one with
  // kLyrics3v1Most bytes of text.
  const Bytes window = before.last(std::min(before.size(), kLyricsBegin.size() + kLyrics3v1Most));
  return std::search(window.begin(), window.end(), kLyricsBegin.begin(), kLyricsBegin.end()) !=
         window.end();
}

}  // namespace

size_t FileEndNeeds(std::span<const uint8_t> last) {
  if (!HasMarker(last)) return kTagSize;
  size_t size = 0;
  if (Lyrics3v2Size(last, &size)) return std::max(kTagSize, size + kLyrics3v2Trailer);
  if (EndsWith(last, kLyrics3v1End)) return kLyrics3v1Reach;
  return kTagSize;
}

FileEnd FileEndOf(std::span<const uint8_t> tail) {
  if (!HasMarker(tail)) return FileEnd::kNoMarker;
  if (IsApeTag(tail)) return FileEnd::kApeTag;
  if (IsLyrics3v2(tail)) return FileEnd::kLyrics3v2;
  if (IsLyrics3v1(tail)) return FileEnd::kLyrics3v1;
  return FileEnd::kId3v1Tag;
}

}  // namespace id3v1tag
