#include "id3v1/genre_table.h"

#include <cstring>
#include <string>

#include "common/found_once_text.h"
#include "common/utf.h"
#include "id3v1/genre_index.h"
#include "id3v1/genre_keys.h"
#include "platform/platform.h"

namespace id3v1 {

namespace {

constexpr char16_t kGenreFileName[] = u"DbParams.ini";
constexpr char16_t kFallbackName[] = u"Other";
constexpr int32_t kDefaultNumber = 12;
// A kept value holds what a name may take and the unit that tells a cut pair.
static_assert(CGenreNames::kKeptUnits >= kGenreNameCapacity);

// Capacities in units, terminator included.
constexpr uint32_t kExecutablePathCapacity = 260;
constexpr size_t kGenreFilePathCapacity = 1024;
constexpr size_t kWorkingCopyCapacity = 1024;

// The genre file's full path: the executable's directory, up to and including
// its last separator, then the file name, into kGenreFilePathCapacity units.
// Returns its units, 0 when there is no directory.
size_t LocateGenreFile(char16_t* path) {
  uint32_t length = platform::GetModuleFileNameW(nullptr, path, kExecutablePathCapacity);
  if (length == 0) return 0;
  if (length >= kExecutablePathCapacity) length = kExecutablePathCapacity - 1;  // cut path
  size_t directory = length;
  while (directory > 0 && !platform::IsPathSeparator(path[directory - 1])) --directory;
  if (directory == 0) return 0;
  // At most 259 units of directory and 12 of file name: always fits.
  constexpr size_t kNameUnits = sizeof kGenreFileName / sizeof(char16_t);  // terminator included
  static_assert(kExecutablePathCapacity - 1 + kNameUnits <= kGenreFilePathCapacity);
  std::memcpy(path + directory, kGenreFileName, sizeof kGenreFileName);
  return directory + kNameUnits - 1;
}

// The genre file's path, found once: the platform fixes the executable's path
// when the program is loaded. While none is found (no executable path, or one
// without a directory) every lookup tries again.
const char16_t* GenreFilePath(size_t* length) {
  static CFoundOnceText<kGenreFilePathCapacity> path;
  return path.Get(length, LocateGenreFile);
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
  size_t pathLength;
  const char16_t* path = GenreFilePath(&pathLength);
  if (path == nullptr) return;

  // Numbers a block can hold come from the values kept since the file's
  // last change (one check of the file); others are read at once.
  uint32_t length;
  char16_t value[kValueCapacity];
  if (number >= 0 && number <= 255) {
    const platform::ProfileMark mark = platform::CurrentProfileMark(path, pathLength);
    CGenreCache& cache = SharedGenreCache();
    const int64_t kept = cache.names.TryCopy(number, mark, value);
    if (kept >= 0) {
      length = static_cast<uint32_t>(kept);
    } else {
      std::lock_guard<std::mutex> lock(cache.mutex);
      cache.names.Refresh(mark);
      length = cache.names.Copy(number, path, value);
    }
  } else {
    char16_t key[kKeyCapacity];
    FormatKey(number, key);
    length = ReadGenreKey(path, key, value);
  }
  if (length == 0) {
    for (size_t i = 0; i < sizeof kFallbackName / sizeof(char16_t); ++i) name[i] = kFallbackName[i];
    return;
  }
  // The caller's buffer holds 127 units and the terminator; a longer name is
  // cut there, or one unit earlier if the cut would split a surrogate pair.
  size_t kept = length;
  if (kept > kGenreNameCapacity - 1) {
    kept = kGenreNameCapacity - 1;
    if (utf::IsHighSurrogate(value[kept - 1]) && utf::IsLowSurrogate(value[kept])) --kept;
  }
  for (size_t i = 0; i < kept; ++i) name[i] = value[i];
  name[kept] = 0;
}

void GenreNameToNumber(const char16_t* name, int32_t* number) {
  if (name == nullptr || number == nullptr) return;
  *number = kDefaultNumber;
  size_t pathLength;
  const char16_t* path = GenreFilePath(&pathLength);
  if (path == nullptr) return;

  // The whole name, however long, without its spaces: in the working copy
  // when it fits, else in a string of its own.
  size_t length = 0;
  while (name[length] != 0) ++length;
  char16_t copy[kWorkingCopyCapacity];
  std::u16string longCopy;
  char16_t* wanted = copy;
  if (length >= kWorkingCopyCapacity) {
    longCopy.resize(length);
    wanted = longCopy.data();
  }
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != u' ') wanted[kept++] = name[i];
  }
  wanted[kept] = 0;

  // One check of the file, then the index of its names: it is built again
  // only when the file has changed, and gives what a read of each key 0 to
  // "count" in turn, the first equal value winning, would give.
  const platform::ProfileMark mark = platform::CurrentProfileMark(path, pathLength);
  CGenreCache& cache = SharedGenreCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.index.Refresh(path, mark);
  const int64_t key = cache.index.Find(wanted, kept);
  if (key >= 0) *number = static_cast<int32_t>(key);
}

}  // namespace id3v1
