// The platform's profile-file reads, reproduced over our own parser and cache.
#include <string_view>

#include "common/wide_text.h"
#include "platform/platform.h"
#include "platform/posix/profiles/profile_cache.h"
#include "platform/posix/profiles/profile_parse.h"
#include "platform/posix/profiles/profile_names.h"

namespace platform {

using posix::CProfileData;
using posix::ProfileKey;
using posix::ProfileSection;

namespace {

// Copies at most size - 1 units of text and a terminator; returns the units copied.
uint32_t CopyCut(char16_t* buffer, std::u16string_view text, uint32_t size) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<uint32_t>(n);
}

// Copies a value or default as the platform does: a text of two or more units
// that starts and ends with the same ' or " loses both quotes. When the buffer
// has room for the text without its closing quote but not for the quote too,
// the platform still removes one unit more at the end, and so does this copy.
uint32_t CopyEntry(char16_t* buffer, std::u16string_view value, uint32_t size) {
  bool quoted = false;
  if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
      value.back() == value.front()) {
    quoted = true;
    value.remove_prefix(1);  // the closing quote stays in value
  }
  uint32_t n = CopyCut(buffer, value, size);
  if (quoted && size >= value.size() && n > 0) buffer[--n] = 0;
  return n;
}

// The default as the platform uses it for a key: trailing spaces (only
// spaces) removed, but never its first unit.
std::u16string_view TrimmedDefault(const char16_t* defaultValue) {
  size_t n = wide_text::Length(defaultValue);
  while (n > 1 && defaultValue[n - 1] == u' ') --n;
  return std::u16string_view(defaultValue, n);
}

// The names of all named sections in file order (repeats included), each
// terminated, then one more terminator. Cut: the last name is cut, followed by
// two terminators, and the result is size - 2.
uint32_t SectionNames(const CProfileData* data, char16_t* buffer, uint32_t size) {
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  uint32_t room = size - 1;
  char16_t* out = buffer;
  if (data != nullptr) {
    for (const ProfileSection& section : data->Sections()) {
      const std::u16string_view name = data->Text(section.name);
      if (name.empty()) continue;
      const size_t needed = name.size() + 1;
      if (needed >= room) {
        name.copy(out, room - 1);
        out += room - 1;
        *out++ = 0;
        *out = 0;
        return size - 2;
      }
      name.copy(out, name.size());
      out += name.size();
      *out++ = 0;
      room -= static_cast<uint32_t>(needed);
    }
  }
  *out = 0;
  return static_cast<uint32_t>(out - buffer);
}

// The names of the keys that have a value in the first section of exactly
// that name (not trimmed), in file order, each terminated, then one more
// terminator; names starting with ';' are left out. Cut as SectionNames.
uint32_t KeyNames(const CProfileData* data, const char16_t* sectionName, char16_t* buffer,
                  uint32_t size) {
  const ProfileSection* section =
      data != nullptr ? data->FindSection(std::u16string_view(sectionName)) : nullptr;
  if (section == nullptr) {
    buffer[0] = 0;
    if (size > 1) buffer[1] = 0;
    return 0;
  }
  uint32_t room = size;
  char16_t* out = buffer;
  for (const ProfileKey& key : section->keys) {
    if (room <= 2) break;
    const std::u16string_view name = data->Text(key.name);
    if (!key.hasValue) continue;
    if (!name.empty() && name.front() == u';') continue;
    const uint32_t n = CopyCut(out, name, room - 1);
    room -= n + 1;
    out += n + 1;
    if (room < 2) break;
  }
  *out = 0;
  if (room <= 1 && out > buffer) {
    out[-1] = 0;
    return size - 2;
  }
  return size - room;
}

// The number at the start of text, as the platform's RtlUnicodeStringToInteger
// with base 0 reads it: blanks (anything up to ' '), one sign, a "0x", "0o" or
// "0b" prefix, then digits of that base up to the first other character. It
// does not saturate: larger numbers wrap modulo 2^32.
uint32_t ParseInteger(const char16_t* text) {
  while (*text != 0 && *text <= u' ') ++text;
  bool negative = false;
  if (*text == u'+') {
    ++text;
  } else if (*text == u'-') {
    negative = true;
    ++text;
  }
  uint32_t base = 10;
  if (text[0] == u'0' && text[1] != 0) {
    if (text[1] == u'b') base = 2;
    if (text[1] == u'o') base = 8;
    if (text[1] == u'x') base = 16;
    if (base != 10) text += 2;
  }
  uint32_t total = 0;
  for (;; ++text) {
    const char16_t c = *text;
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'Z') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'z') {
      digit = c - u'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    total = total * base + digit;
  }
  return negative ? 0u - total : total;
}

}  // namespace

uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key,
                                  const char16_t* defaultValue, char16_t* buffer,
                                  uint32_t size, const char16_t* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  if (defaultValue == nullptr) defaultValue = u"";
  return posix::SharedProfileCache().With(fileName, [&](const CProfileData* data) -> uint32_t {
    if (section == nullptr) return SectionNames(data, buffer, size);
    if (key == nullptr) {
      // All key names of the section, or the default when it lists none.
      const uint32_t n = KeyNames(data, section, buffer, size);
      if (buffer[0] != 0) return n;
      return CopyEntry(buffer, std::u16string_view(defaultValue), size);
    }
    const std::u16string_view fallback = TrimmedDefault(defaultValue);
    // Requested names are trimmed; the first matching section and key win.
    const ProfileSection* found =
        data != nullptr ? data->FindSection(posix::TrimProfileBlanks(section)) : nullptr;
    const ProfileKey* entry =
        found != nullptr ? data->FindKey(*found, posix::TrimProfileBlanks(key)) : nullptr;
    if (entry != nullptr && entry->hasValue) return CopyEntry(buffer, data->Text(entry->value), size);
    return CopyEntry(buffer, fallback, size);
  });
}

uint32_t GetPrivateProfileIntW(const char16_t* section, const char16_t* key,
                               int32_t defaultValue, const char16_t* fileName) {
  // Read as text first, into the platform's own 30-unit buffer.
  char16_t text[30];
  if (GetPrivateProfileStringW(section, key, u"", text, 30, fileName) == 0 || text[0] == 0) {
    return static_cast<uint32_t>(defaultValue);
  }
  return ParseInteger(text);
}

ProfileMark CurrentProfileMark(const char16_t* fileName, size_t length) {
  ProfileMark mark;
  mark.uParts[0] = posix::SharedProfileCache().Mark(fileName, length);
  return mark;
}

}  // namespace platform
