// MultiByteToWideChar / WideCharToMultiByte for POSIX systems, with the
// platform's lengths, results and replacement characters.
#include <cstring>

#include "common/wide_text.h"
#include "platform/platform.h"
#include "platform/posix/code_pages/ansi_code_page.h"
#include "platform/posix/code_pages/ascii_run.h"
#include "platform/posix/code_pages/code_page_table.h"
#include "platform/posix/code_pages/utf8.h"

namespace platform {

namespace {

// Code page 0 is the ANSI code page of the locale; the others name themselves.
uint32_t ResolveCodePage(uint32_t codePage) {
  return codePage == kCodePageAnsi ? posix::AnsiCodePage() : codePage;
}

// A count the int result can carry; larger counts fail as the platform's do.
int Result(size_t count) { return count <= 0x7FFFFFFF ? static_cast<int>(count) : 0; }

size_t DecodeTable(const posix::CodePageTable& table, const unsigned char* source, size_t length,
                   char16_t* destination, size_t size) {
  // The bytes whose units a single-byte page, or a double-byte page before its
  // first pair, writes into the destination.
  const size_t stored = length < size ? length : size;
  if (!table.doubleByte) {
    // One unit per byte.
    for (size_t i = 0; i < stored;) {
      if (table.asciiIdentity && source[i] < 0x80) {
        i += posix::WidenAsciiRun(source + i, stored - i, destination + i);
      } else {
        destination[i] = table.toUnicode[source[i]];
        ++i;
      }
    }
    return length;
  }
  size_t needed = 0;
  for (size_t i = 0; i < length; ++i, ++needed) {
    if (table.asciiIdentity && needed == i && i < stored && source[i] < 0x80) {
      // No pair so far, so bytes and units still line up.
      const size_t run = posix::WidenAsciiRun(source + i, stored - i, destination + i);
      i += run;
      needed += run;
      if (i == length) break;
    }
    const unsigned char byte = source[i];
    char16_t unit;
    // A lead byte takes the next byte unless the text ends or a zero byte follows,
    // as the platform does; an undefined pair gives the page's default character.
    if (table.IsLead(byte) && i + 1 < length && source[i + 1] != 0) {
      unit = table.Pair(byte, source[++i]);
    } else {
      unit = table.toUnicode[byte];
    }
    if (needed < size) {
      destination[needed] = unit;
    }
  }
  return needed;
}

size_t EncodeTable(const posix::CodePageTable& table, const char16_t* source, size_t length,
                   char* destination, size_t size, const char* defaultChar, int* usedDefault) {
  // The default character: the page's own, or the first byte of the one given
  // (on a double-byte page its first two bytes when the second is not zero).
  uint16_t fallback = static_cast<unsigned char>(table.defaultChar);
  if (defaultChar != nullptr) {
    fallback = static_cast<unsigned char>(defaultChar[0]);
    if (table.doubleByte && defaultChar[0] != 0 && defaultChar[1] != 0) {
      fallback = static_cast<uint16_t>(static_cast<unsigned char>(defaultChar[0]) << 8 |
                                       static_cast<unsigned char>(defaultChar[1]));
    }
  }
  const uint16_t* map = table.fromUnicode.data();
  if (!table.doubleByte) {
    // One byte per unit; the flag also covers units beyond a destination that is
    // too small or absent (a size query).
    const size_t stored = length < size ? length : size;
    bool used = false;
    for (size_t i = 0; i < stored; ++i) {
      const char16_t unit = source[i];
      uint16_t byte = map[unit];
      if (byte == 0 && unit != 0) {
        byte = fallback;
        used = true;
      }
      destination[i] = static_cast<char>(byte);
    }
    for (size_t i = stored; i < length && !used && usedDefault != nullptr; ++i) {
      used = map[source[i]] == 0 && source[i] != 0;
    }
    if (used && usedDefault != nullptr) {
      *usedDefault = 1;
    }
    return length;
  }
  size_t needed = 0;
  for (size_t i = 0; i < length; ++i) {
    const char16_t unit = source[i];
    uint16_t bytes = map[unit];
    if (bytes == 0 && unit != 0) {
      bytes = fallback;
      if (usedDefault != nullptr) {
        *usedDefault = 1;
      }
    }
    const size_t n = bytes > 0xFF ? 2 : 1;
    if (needed + n <= size) {
      if (n == 2) {
        destination[needed] = static_cast<char>(bytes >> 8);
        destination[needed + 1] = static_cast<char>(bytes & 0xFF);
      } else {
        destination[needed] = static_cast<char>(bytes);
      }
    }
    needed += n;
  }
  return needed;
}

}  // namespace

uint32_t GetACP() { return posix::AnsiCodePage(); }

uint32_t GetOEMCP() { return posix::OemCodePage(); }

int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* source,
                        int sourceLength, char16_t* destination, int destinationSize) {
  // No source, an empty source, a negative size or a size without a buffer: 0.
  if (flags != 0 || source == nullptr || sourceLength == 0 || destinationSize < 0 ||
      (destination == nullptr && destinationSize != 0)) {
    return 0;
  }
  // Any negative length means terminated text, the terminator included.
  const size_t length =
      sourceLength < 0 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  const auto size = static_cast<size_t>(destinationSize);
  const uint32_t page = ResolveCodePage(codePage);
  size_t needed;
  if (page == kCodePageUtf8) {
    needed = posix::Utf8ToUtf16Units(bytes, length, destination, size);
  } else if (const posix::CodePageTable* table = posix::FindCodePageTable(page)) {
    needed = DecodeTable(*table, bytes, length, destination, size);
  } else {
    return 0;
  }
  // A destination that is too small fails (what fitted has been written).
  return size != 0 && needed > size ? 0 : Result(needed);
}

int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* source,
                        int sourceLength, char* destination, int destinationSize,
                        const char* defaultChar, int* usedDefaultChar) {
  if (flags != 0 || source == nullptr || sourceLength == 0 || destinationSize < 0 ||
      (destination == nullptr && destinationSize != 0)) {
    return 0;
  }
  const size_t length =
      sourceLength < 0 ? wide_text::Length(source) + 1 : static_cast<size_t>(sourceLength);
  const auto size = static_cast<size_t>(destinationSize);
  const uint32_t page = ResolveCodePage(codePage);
  const posix::CodePageTable* table = nullptr;
  if (page != kCodePageUtf8 && (table = posix::FindCodePageTable(page)) == nullptr) {
    return 0;
  }
  if (usedDefaultChar != nullptr) {
    *usedDefaultChar = 0;
  }
  // UTF-8 has no default character: the one given is ignored, as the platform does.
  const size_t needed =
      table == nullptr
          ? posix::Utf16ToUtf8Bytes(source, length, destination, size, usedDefaultChar)
          : EncodeTable(*table, source, length, destination, size, defaultChar, usedDefaultChar);
  return size != 0 && needed > size ? 0 : Result(needed);
}

}  // namespace platform
