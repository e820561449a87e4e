/*
 * Converts between WTF-8 text and UTF-16 paths, copying unit by unit because wchar_t and char16_t
 * are distinct types, both 16 bits wide on Windows.
 */
#include "id3v1tag/files/path_text.h"

#include "common/utf.h"

namespace id3v1tag {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& name) {
  const std::u16string wide = utf::Wtf8ToUtf16(name);
  return fs::path(std::wstring(wide.begin(), wide.end()));
}

std::string TextOf(const fs::path& path) {
  const std::wstring& wide = path.native();
  return utf::Utf16ToWtf8(std::u16string(wide.begin(), wide.end()));
}

std::string SystemBytesOf(const std::string& name) {
  std::string bytes;
  for (char16_t unit : utf::Wtf8ToUtf16(name)) {
    // Low byte first: 0x0141 gives 41 01.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace id3v1tag
