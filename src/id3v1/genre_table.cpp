#include "id3v1/genre_table.h"

#include <string>

#include "platform/platform.h"

namespace id3v1 {

namespace {

constexpr char16_t kGenreFileName[] = u"DbParams.ini";
constexpr char16_t kGenreSection[] = u"Genre";
constexpr char16_t kCountKey[] = u"count";
constexpr char16_t kFallbackName[] = u"Other";
constexpr int32_t kDefaultNumber = 12;

// Capacities in units, terminator included.
constexpr uint32_t kExecutablePathCapacity = 260;
constexpr size_t kGenreFilePathCapacity = 1024;
constexpr size_t kKeyCapacity = 32;
constexpr uint32_t kValueCapacity = 1024;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The genre file's full path: the executable's directory, up to and including
// its last separator, then the file name. False when there is no directory.
bool LocateGenreFile(char16_t (&path)[kGenreFilePathCapacity]) {
  char16_t executable[kExecutablePathCapacity] = {};
  uint32_t length = platform::GetModuleFileNameW(nullptr, executable, kExecutablePathCapacity);
  if (length == 0) return false;
  if (length >= kExecutablePathCapacity) length = kExecutablePathCapacity - 1;  // cut path
  size_t directory = length;
  while (directory > 0 && !platform::IsPathSeparator(executable[directory - 1])) --directory;
  if (directory == 0) return false;
  // At most 259 units of directory and 12 of file name: always fits.
  static_assert(kExecutablePathCapacity - 1 + sizeof kGenreFileName / sizeof(char16_t) <=
                kGenreFilePathCapacity);
  size_t out = 0;
  for (size_t i = 0; i < directory; ++i) path[out++] = executable[i];
  for (const char16_t* p = kGenreFileName; *p != 0; ++p) path[out++] = *p;
  path[out] = 0;
  return true;
}

// The number as decimal text, as _itow with radix 10 writes it.
void FormatKey(int32_t number, char16_t (&key)[kKeyCapacity]) {
  char16_t digits[kKeyCapacity];
  size_t n = 0;
  // Work on the magnitude as unsigned, so that INT32_MIN needs no special case.
  uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  do {
    digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t out = 0;
  if (number < 0) key[out++] = u'-';
  while (n > 0) key[out++] = digits[--n];
  key[out] = 0;
}

uint32_t ReadGenreKey(const char16_t* path, const char16_t* key,
                      char16_t (&value)[kValueCapacity]) {
  return platform::GetPrivateProfileStringW(kGenreSection, key, u"", value, kValueCapacity, path);
}

}  // namespace

void RemoveSpaces(char16_t* text) {
  if (text == nullptr) return;
  char16_t* out = text;
  for (const char16_t* in = text; *in != 0; ++in) {
    if (*in != u' ') *out++ = *in;
  }
  *out = 0;
}

void GenreNumberToName(int32_t number, char16_t* name) {
  if (name == nullptr) return;
  char16_t path[kGenreFilePathCapacity];
  if (!LocateGenreFile(path)) return;

  char16_t key[kKeyCapacity];
  FormatKey(number, key);
  char16_t value[kValueCapacity];
  const uint32_t length = ReadGenreKey(path, key, value);
  if (length == 0) {
    for (size_t i = 0; i < sizeof kFallbackName / sizeof(char16_t); ++i) name[i] = kFallbackName[i];
    return;
  }
  // The caller's buffer holds 127 units and the terminator; a longer name is
  // cut there, or one unit earlier if the cut would split a surrogate pair.
  size_t kept = length;
  if (kept > kGenreNameCapacity - 1) {
    kept = kGenreNameCapacity - 1;
    if (IsHighSurrogate(value[kept - 1]) && IsLowSurrogate(value[kept])) --kept;
  }
  for (size_t i = 0; i < kept; ++i) name[i] = value[i];
  name[kept] = 0;
}

void GenreNameToNumber(const char16_t* name, int32_t* number) {
  if (name == nullptr || number == nullptr) return;
  *number = kDefaultNumber;
  char16_t path[kGenreFilePathCapacity];
  if (!LocateGenreFile(path)) return;

  // The whole name, however long, without its spaces.
  std::u16string wanted(name);
  RemoveSpaces(wanted.data());
  wanted.resize(std::char_traits<char16_t>::length(wanted.c_str()));

  const int32_t count = static_cast<int32_t>(
      platform::GetPrivateProfileIntW(kGenreSection, kCountKey, 0, path));
  if (count <= 0) return;

  // Keys 0 to count, lowest first; a 64-bit counter so that a count of
  // INT32_MAX ends the loop instead of overflowing it.
  char16_t key[kKeyCapacity];
  char16_t value[kValueCapacity];
  for (int64_t k = 0; k <= count; ++k) {
    FormatKey(static_cast<int32_t>(k), key);
    if (ReadGenreKey(path, key, value) == 0) continue;
    RemoveSpaces(value);
    if (platform::CompareNoCase(value, wanted.c_str()) == 0) {
      *number = static_cast<int32_t>(k);
      return;
    }
  }
}

}  // namespace id3v1
