// Whether the last 128 bytes of a file that start with "TAG" are its ID3v1
// tag, or the end of another tag that happens to hold those three bytes there:
// an APEv2 tag or a Lyrics3 block, which other taggers put after the audio
// (and before an ID3v1 tag, when the file has one). Pure functions over the
// file's last bytes, so that the rules can be tested and fuzzed on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace id3v1tag {

enum class FileEnd {
  kNoMarker,   // the file is shorter than 128 bytes, or they do not start with "TAG"
  kId3v1Tag,   // they are the file's ID3v1 tag
  kApeTag,     // they end an APEv2 tag: its footer ("APETAGEX") is the last 32
               // bytes, and the tag it describes (items and footer, and the
               // header its flags tell of) reaches back over all 128
  kLyrics3v2,  // they end a Lyrics3 v2 block: "LYRICS200" after a six-digit
               // size, "LYRICSBEGIN" where the size puts the block's start
  kLyrics3v1,  // they end a Lyrics3 v1 block: "LYRICSEND", "LYRICSBEGIN" before
               // it with at most kLyrics3v1Most bytes of lyrics between
};

// The most lyrics a Lyrics3 v1 block holds.
constexpr size_t kLyrics3v1Most = 5100;

// How many of the file's last bytes FileEndOf needs to see, from the last 128
// (last: the file's last min(size, 128) bytes): 128, or more when they may end
// a Lyrics3 block (at most 1,000,014 bytes, for a v2 block of the greatest
// size). The answer may exceed the file's size.
size_t FileEndNeeds(std::span<const uint8_t> last);

// What the file's last 128 bytes are. tail: the file's last bytes, at least
// FileEndNeeds of them, or all of the file when it is shorter than that.
FileEnd FileEndOf(std::span<const uint8_t> tail);

}  // namespace id3v1tag
