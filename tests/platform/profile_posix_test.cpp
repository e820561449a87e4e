// What only our POSIX profile reader has: its choices where no Windows
// behaviour applies, and its cache.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/profile_cache.h"
#include "platform/posix/profile_decode.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace {

using platform::posix::ProfileCache;
using platform::posix::ProfileData;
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
    return platform::posix::IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(s.data()),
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

// Many lookups in one unchanged file parse it once, as a genre lookup that
// probes a key per genre number needs.
TEST(ProfilePosixTest, LookupsInAnUnchangedFileParseItOnce) {
  TempDir dir;
  std::string file = "[Genre]\r\ncount=200\r\n";
  for (int k = 0; k <= 200; ++k) file += std::to_string(k) + "=Genre " + std::to_string(k) + "\r\n";
  const std::u16string path = dir.Write("DbParams.ini", file).u16string();
  const uint64_t before = SharedProfileCache().ParseCount();
  for (int k = 0; k <= 200; ++k) {
    const std::string key = std::to_string(k);
    const std::string value = "Genre " + key;
    ASSERT_EQ(std::u16string(value.begin(), value.end()),
              Read(path, u"Genre", std::u16string(key.begin(), key.end()).c_str()));
  }
  EXPECT_EQ(200u, platform::GetPrivateProfileIntW(u"Genre", u"count", 0, path.c_str()));
  EXPECT_EQ(1u, SharedProfileCache().ParseCount() - before);
}

// Without watching: a file read well after its last change is only stat()ed
// at later calls, and looking up a value then allocates nothing.
TEST(ProfilePosixTest, SettledFileCostsOneStatAndNoAllocation) {
  TempDir dir;
  const std::u16string path =
      dir.Write("a.ini", "[Main]\r\nalpha=1\r\nbeta=two\r\n[Other]\r\nx=y\r\n").u16string();
  ProfileCache cache(/*settleNanoseconds=*/0, ProfileCache::kCapacity, /*watchFiles=*/false);
  const auto lookUp = [](const ProfileData* data) -> const char16_t* {
    if (data == nullptr) return nullptr;
    const auto* section = data->FindSection(u"MAIN");
    const auto* key = section != nullptr ? data->FindKey(*section, u"Beta") : nullptr;
    return key != nullptr ? data->Text(key->value).data() : nullptr;
  };
  ASSERT_NE(nullptr, cache.With(path.c_str(), lookUp));
  const uint64_t reads = cache.ReadCount();
  const uint64_t stats = cache.StatCount();
  const uint64_t allocations = AllocationCount();
  bool allFound = true;
  for (int i = 0; i < 100; ++i) {
    const char16_t* value = cache.With(path.c_str(), lookUp);
    allFound = allFound && value != nullptr && value[0] == u't';
  }
  const uint64_t allocated = AllocationCount() - allocations;
  EXPECT_TRUE(allFound);
  EXPECT_EQ(0u, allocated);
  EXPECT_EQ(reads, cache.ReadCount());
  EXPECT_EQ(stats + 100, cache.StatCount());
  EXPECT_EQ(1u, cache.ParseCount());
}

// Without watching: a file changed moments ago is read again at every call
// (its times may not show the next change), but parsed again only when its
// bytes differ.
TEST(ProfilePosixTest, RecentFileIsComparedNotReparsed) {
  TempDir dir;
  const std::u16string path = dir.Write("a.ini", "[S]\r\nk=v\r\n").u16string();
  // The real settle time: the file is recent throughout.
  ProfileCache cache(ProfileCache::kSettleNanoseconds, ProfileCache::kCapacity, false);
  const auto found = [](const ProfileData* data) { return data != nullptr; };
  ASSERT_TRUE(cache.With(path.c_str(), found));
  const uint64_t allocations = AllocationCount();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(cache.With(path.c_str(), found));
  EXPECT_EQ(0u, AllocationCount() - allocations);  // the read reuses its buffer
  EXPECT_EQ(11u, cache.ReadCount());
  EXPECT_EQ(1u, cache.ParseCount());
  dir.Write("a.ini", "[S]\r\nk=w\r\n");  // same size, at once
  ASSERT_TRUE(cache.With(path.c_str(), found));
  EXPECT_EQ(2u, cache.ParseCount());
}

TEST(ProfilePosixTest, MissingFileDropsItsParse) {
  TempDir dir;
  const std::u16string path = dir.Write("a.ini", "[S]\r\nk=v\r\n").u16string();
  ProfileCache cache(0, ProfileCache::kCapacity, false);
  const auto found = [](const ProfileData* data) { return data != nullptr; };
  EXPECT_TRUE(cache.With(path.c_str(), found));
  std::filesystem::remove(dir.Path() / "a.ini");
  EXPECT_FALSE(cache.With(path.c_str(), found));
  std::filesystem::create_directory(dir.Path() / "a.ini");
  EXPECT_FALSE(cache.With(path.c_str(), found));  // a directory is no profile file
}

}  // namespace
