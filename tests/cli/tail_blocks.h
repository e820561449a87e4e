// The blocks other taggers put at the end of an audio file, made by the tests
// themselves: an APEv2 tag and the two kinds of Lyrics3 block.
#pragma once

#include <cstdint>
#include <string>

namespace cli_test {

inline std::string LittleEndian32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

constexpr uint32_t kApeHasHeader = uint32_t{1} << 31;
constexpr uint32_t kApeIsHeader = uint32_t{1} << 29;

// An APE header or footer (32 bytes) of a tag whose items take itemBytes.
inline std::string ApeFrame(uint32_t itemBytes, uint32_t flags) {
  return "APETAGEX" + LittleEndian32(2000) + LittleEndian32(itemBytes + 32) + LittleEndian32(1) +
         LittleEndian32(flags) + std::string(8, '\0');
}

// An APE tag of itemBytes of items, with a header when told so; the footer's
// flags as given.
inline std::string ApeTag(uint32_t itemBytes, bool header, uint32_t footerFlags) {
  std::string tag = header ? ApeFrame(itemBytes, kApeHasHeader | kApeIsHeader) : std::string();
  return tag + std::string(itemBytes, 'x') + ApeFrame(itemBytes, footerFlags);
}

// A Lyrics3 v2 block whose fields take fieldBytes (at least 10), its size
// field saying size (the right one when negative).
inline std::string Lyrics3v2(size_t fieldBytes, long size = -1) {
  const std::string block = "LYRICSBEGIN" "IND00002" "00" + std::string(fieldBytes - 10, 'l');
  std::string digits = std::to_string(size < 0 ? block.size() : static_cast<size_t>(size));
  return block + std::string(6 - digits.size(), '0') + digits + "LYRICS200";
}

inline std::string Lyrics3v1(size_t lyricsBytes) {
  return "LYRICSBEGIN" + std::string(lyricsBytes, 'l') + "LYRICSEND";
}

// The file with its last 128 bytes starting with "TAG".
inline std::string WithMarker(std::string file) {
  file.replace(file.size() - 128, 3, "TAG");
  return file;
}

}  // namespace cli_test
