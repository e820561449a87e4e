// The end-of-file rules of id3v1tag (tag_tail.h): whether a file's last 128
// bytes are its ID3v1 tag or the end of an APEv2 tag or a Lyrics3 block, for
// files of any bytes.
//
// Input: the file's bytes.
//
// Properties:
//  - FileEndNeeds asks for 128 to 1,000,014 bytes, and the answer is the
//    same twice;
//  - FileEndOf gives the same answer for the whole file and for only the
//    last bytes FileEndNeeds asks for (all of a shorter file): what lies
//    before them never matters;
//  - the answer fits the bytes: no marker exactly when the file is shorter
//    than 128 bytes or they do not start with "TAG"; an APE tag's footer
//    ("APETAGEX") is the last 32 bytes; a Lyrics3 v2 block ends in
//    "LYRICS200" and a v1 block in "LYRICSEND".
#include <cstring>
#include <span>

#include "fuzz_support.h"
#include "id3v1tag/files/tag_tail.h"

namespace {

using id3v1tag::FileEnd;

bool EndsWith(std::span<const uint8_t> bytes, const char* text, size_t from_end) {
  const size_t n = std::strlen(text);
  return bytes.size() >= from_end && from_end >= n &&
         std::memcmp(bytes.data() + bytes.size() - from_end, text, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const size_t lastSize = size < 128 ? size : 128;
  const std::span<const uint8_t> last = file.last(lastSize);
  const size_t needs = id3v1tag::FileEndNeeds(last);
  FUZZ_CHECK(needs >= 128 && needs <= 1000014, "FileEndNeeds asks for 128 to 1,000,014 bytes");
  FUZZ_CHECK(id3v1tag::FileEndNeeds(last) == needs, "FileEndNeeds gives the same answer twice");

  const FileEnd whole = id3v1tag::FileEndOf(file);
  const FileEnd tail = id3v1tag::FileEndOf(file.last(size < needs ? size : needs));
  FUZZ_CHECK(whole == tail, "only the last bytes FileEndNeeds asks for matter");

  const bool marker = size >= 128 && std::memcmp(data + size - 128, "TAG", 3) == 0;
  FUZZ_CHECK((whole == FileEnd::kNoMarker) == !marker,
             "no marker exactly without \"TAG\" 128 bytes before the end");
  if (whole == FileEnd::kApeTag) {
    FUZZ_CHECK(EndsWith(file, "APETAGEX", 32), "an APE tag's footer is the last 32 bytes");
  }
  if (whole == FileEnd::kLyrics3v2) {
    FUZZ_CHECK(EndsWith(file, "LYRICS200", 9), "a Lyrics3 v2 block ends in LYRICS200");
  }
  if (whole == FileEnd::kLyrics3v1) {
    FUZZ_CHECK(EndsWith(file, "LYRICSEND", 9), "a Lyrics3 v1 block ends in LYRICSEND");
  }
  return 0;
}
