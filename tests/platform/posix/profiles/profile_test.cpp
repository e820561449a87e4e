// What only our POSIX profile reader has: its choices where no Windows
// behaviour applies, and its cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/profiles/profile_cache.h"
#include "common/utf.h"
#include "platform/posix/profiles/profile_decode.h"
#include "support/allocation_counter.h"
#include "support/file_opens_posix.h"
#include "support/temp_dir.h"

namespace {

using platform::posix::CProfileCache;
using platform::posix::CProfileData;
using platform::posix::SharedProfileCache;

std::u16string Read(const std::u16string& path, const char16_t* section, const char16_t* key) {
  char16_t buffer[64];
  const uint32_t n =
      platform::GetPrivateProfileStringW(section, key, u"def", buffer, 64, path.c_str());
  return std::u16string(buffer, n);
}

// Without a BOM, well-formed UTF-8 is read as UTF-8 (Windows reads those
// bytes in its ANSI code page); other bytes as Windows-1252.
TEST(ProfilePosixTest, FileWithoutBomIsUtf8WhenWellFormed) {
  TempDir dir;
  const std::u16string utf8 = dir.Write("u.ini", "[S]\r\na=caf\xc3\xa9 \xe2\x82\xac\r\n").u16string();
  EXPECT_EQ(u"caf\u00e9 \u20ac", Read(utf8, u"S", u"a"));
  // One byte that is no UTF-8 makes the whole file Windows-1252.
  const std::u16string mixed =
      dir.Write("m.ini", "[S]\r\na=caf\xc3\xa9\r\nb=\xe9\r\n").u16string();
  EXPECT_EQ(u"caf\u00c3\u00a9", Read(mixed, u"S", u"a"));
  EXPECT_EQ(u"\u00e9", Read(mixed, u"S", u"b"));
}

TEST(ProfilePosixTest, WellFormedUtf8Rules) {
  const auto wellFormed = [](const std::string& s) {
    return utf::IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(s.data()),
                                             s.size());
  };
  EXPECT_TRUE(wellFormed("plain ascii"));
  EXPECT_TRUE(wellFormed("\xf0\x9f\x98\x80"));
  EXPECT_FALSE(wellFormed("\xc0\xaf"));          // overlong
  EXPECT_FALSE(wellFormed("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(wellFormed("\xf4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(wellFormed("\xe2\x82"));          // cut short
  EXPECT_FALSE(wellFormed("\x80"));              // lone continuation
}

// A name without '/' (and no name) means a file in the Windows directory,
// which a POSIX system has not: the default, and no file beside the program
// or in the working directory is read.
TEST(ProfilePosixTest, BareOrNullFileNameGivesTheDefault) {
  char16_t buffer[16];
  EXPECT_EQ(3u, platform::GetPrivateProfileStringW(u"S", u"a", u"def", buffer, 16, u"x.ini"));
  EXPECT_EQ(u"def", std::u16string(buffer));
  EXPECT_EQ(3u, platform::GetPrivateProfileStringW(u"S", u"a", u"def", buffer, 16, nullptr));
  EXPECT_EQ(u"def", std::u16string(buffer));
  EXPECT_EQ(4u, platform::GetPrivateProfileIntW(u"S", u"a", 4, nullptr));
}

// A time beyond any file's age: a file read through a cache with this settle
// time stays "changed moments ago" for the whole test, whatever the clock does.
constexpr int64_t kRecentForever = INT64_MAX;

// Sets both times of a file back to what they were, so that its stamp cannot
// tell a change.
void RestoreTimes(const std::filesystem::path& path, const struct stat& before) {
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// Many lookups in one unchanged file, as a genre lookup that probes a key per
// genre number makes them: after the first, none of them allocates (the file
// is not parsed again).
TEST(ProfilePosixTest, LookupsInAnUnchangedFileAllocateNothing) {
  TempDir dir;
  std::string file = "[Genre]\r\ncount=200\r\n";
  for (int k = 0; k <= 200; ++k) file += std::to_string(k) + "=Genre " + std::to_string(k) + "\r\n";
  const std::u16string path = dir.Write("DbParams.ini", file).u16string();
  std::vector<std::u16string> keys, values;
  for (int k = 0; k <= 200; ++k) {
    const std::string key = std::to_string(k);
    const std::string value = "Genre " + key;
    keys.emplace_back(key.begin(), key.end());
    values.emplace_back(value.begin(), value.end());
  }
  ASSERT_EQ(values[0], Read(path, u"Genre", keys[0].c_str()));
  const uint64_t allocations = AllocationCount();
  size_t found = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    char16_t buffer[64];
    const uint32_t n = platform::GetPrivateProfileStringW(u"Genre", keys[k].c_str(), u"", buffer,
                                                          64, path.c_str());
    found += values[k].compare(0, std::u16string::npos, buffer, n) == 0;
  }
  const uint32_t count = platform::GetPrivateProfileIntW(u"Genre", u"count", 0, path.c_str());
  EXPECT_EQ(0u, AllocationCount() - allocations);
  EXPECT_EQ(keys.size(), found);
  EXPECT_EQ(200u, count);
}

// Without watching: a file read well after its last change is not read again
// while its stamp stays, and looking up a value allocates nothing.
TEST(ProfilePosixTest, SettledFileIsNotReadAgainAndAllocatesNothing) {
  TempDir dir;
  const std::filesystem::path file =
      dir.Write("a.ini", "[Main]\r\nalpha=1\r\nbeta=two\r\n[Other]\r\nx=y\r\n");
  const std::u16string path = file.u16string();
  CProfileCache cache(/*settleNanoseconds=*/0, CProfileCache::kCapacity, /*watchFiles=*/false);
  const auto lookUp = [](const CProfileData* data) -> const char16_t* {
    if (data == nullptr) return nullptr;
    const auto* section = data->FindSection(u"MAIN");
    const auto* key = section != nullptr ? data->FindKey(*section, u"Beta") : nullptr;
    return key != nullptr ? data->Text(key->value).data() : nullptr;
  };
  FileOpens opens(file);
  ASSERT_NE(nullptr, cache.With(path.c_str(), lookUp));
  EXPECT_EQ(1u, opens.Take());
  const uint64_t allocations = AllocationCount();
  bool allFound = true;
  for (int i = 0; i < 100; ++i) {
    const char16_t* value = cache.With(path.c_str(), lookUp);
    allFound = allFound && value != nullptr && value[0] == u't';
  }
  const uint64_t allocated = AllocationCount() - allocations;
  EXPECT_TRUE(allFound);
  EXPECT_EQ(0u, allocated);
  EXPECT_EQ(0u, opens.Take());
  EXPECT_TRUE(opens.Counting());
}

// Without watching: a file changed moments ago may change again within the
// same tick of the file system's clock, so it is compared with what was read
// at every call: a rewrite that keeps its size and times is seen at once. An
// unchanged one is not parsed again, so the calls allocate nothing.
TEST(ProfilePosixTest, RecentFileIsComparedNotReparsed) {
  TempDir dir;
  const std::filesystem::path file = dir.Write("a.ini", "[S]\r\nk=v\r\n");
  const std::u16string path = file.u16string();
  CProfileCache cache(kRecentForever, CProfileCache::kCapacity, false);
  const auto value = [](const CProfileData* data) -> char16_t {
    const auto* section = data != nullptr ? data->FindSection(u"S") : nullptr;
    const auto* key = section != nullptr ? data->FindKey(*section, u"k") : nullptr;
    return key != nullptr && !data->Text(key->value).empty() ? data->Text(key->value)[0] : u'-';
  };
  ASSERT_EQ(u'v', cache.With(path.c_str(), value));
  const uint64_t allocations = AllocationCount();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(u'v', cache.With(path.c_str(), value));
  EXPECT_EQ(0u, AllocationCount() - allocations);  // compared into a buffer it keeps
  struct stat before {};
  ASSERT_EQ(0, ::stat(file.c_str(), &before));
  dir.Write("a.ini", "[S]\r\nk=w\r\n");  // same size
  RestoreTimes(file, before);
  EXPECT_EQ(u'w', cache.With(path.c_str(), value));
}

TEST(ProfilePosixTest, MissingFileDropsItsParse) {
  TempDir dir;
  const std::u16string path = dir.Write("a.ini", "[S]\r\nk=v\r\n").u16string();
  CProfileCache cache(0, CProfileCache::kCapacity, false);
  const auto found = [](const CProfileData* data) { return data != nullptr; };
  EXPECT_TRUE(cache.With(path.c_str(), found));
  std::filesystem::remove(dir.Path() / "a.ini");
  EXPECT_FALSE(cache.With(path.c_str(), found));
  std::filesystem::create_directory(dir.Path() / "a.ini");
  EXPECT_FALSE(cache.With(path.c_str(), found));  // a directory is no profile file
}

}  // namespace
