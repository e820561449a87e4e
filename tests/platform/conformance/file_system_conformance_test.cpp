// The running program's path, on both builds: the real function under Wine,
// our own (read once, then kept) natively.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr char16_t kSentinel = 0xFFFF;

std::u16string ModulePath() {
  std::vector<char16_t> buffer(4096, kSentinel);
  const uint32_t n = platform::GetModuleFileNameW(nullptr, buffer.data(), 4096);
  return std::u16string(buffer.data(), n);
}

TEST(ModuleFileNameTest, FullPathOfThisProgram) {
  const std::u16string path = ModulePath();
  ASSERT_FALSE(path.empty());
  size_t name = path.size();
  while (name > 0 && !platform::IsPathSeparator(path[name - 1])) --name;
  ASSERT_GT(name, 0u) << "a directory comes before the name";
  const std::u16string file = path.substr(name);
  EXPECT_EQ(0u, file.find(u"platform_file_system_tests"));
  EXPECT_EQ(path, ModulePath()) << "the same path at every call";
}

// A path longer than the buffer: the result is the buffer's size and the
// buffer holds the path's first units. Its last unit is the terminator on
// current Windows (and our POSIX layer) or the next unit of the path, as
// Windows XP (and Wine) leave it; callers go by the result, never past it.
TEST(ModuleFileNameTest, CutPathFillsTheBuffer) {
  const std::u16string path = ModulePath();
  ASSERT_GT(path.size(), 6u);
  const uint32_t length = static_cast<uint32_t>(path.size());
  struct Row {
    const char* label;
    uint32_t size;
  };
  const Row cutRows[] = {
      {"room for 4 units", 5},
      {"room for one unit", 2},
      {"room for the terminator only", 1},
      {"no room for the terminator", length},
  };
  for (const Row& row : cutRows) {
    SCOPED_TRACE(row.label);
    std::vector<char16_t> buffer(length + 8, kSentinel);
    EXPECT_EQ(row.size, platform::GetModuleFileNameW(nullptr, buffer.data(), row.size));
    EXPECT_EQ(path.substr(0, row.size - 1), std::u16string(buffer.data(), row.size - 1));
    const char16_t last = buffer[row.size - 1];
    EXPECT_TRUE(last == 0 || last == path[row.size - 1]) << "unit " << row.size - 1;
    for (size_t i = row.size; i < buffer.size(); ++i) {
      ASSERT_EQ(kSentinel, buffer[i]) << "unit " << i << " written beyond the buffer";
    }
  }
  std::vector<char16_t> buffer(length + 8, kSentinel);
  EXPECT_EQ(length, platform::GetModuleFileNameW(nullptr, buffer.data(), length + 1));
  EXPECT_EQ(path + u'\0', std::u16string(buffer.data(), length + 1));
  EXPECT_EQ(kSentinel, buffer[length + 1]);
}

}  // namespace
