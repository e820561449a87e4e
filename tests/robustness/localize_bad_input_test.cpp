// Bad inputs to the localisation methods that every build has: the text
// conversions and a string lookup without a module, through the module's
// exports. The setting starts missing, so the conversions use code page 0
// (Windows-1252 in the C locale).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "localize/test_registry.h"

namespace {

class LocalizeBadInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test_registry::UseScratchStore();
    test_registry::DeleteSettingsKey();
  }
  DQVLocalizeDll m_object{0, nullptr};
};

const unsigned short* Units(const std::u16string& text) {
  return reinterpret_cast<const unsigned short*>(text.data());
}

TEST_F(LocalizeBadInputTest, WideToMultiByte) {
  struct Row {
    const char* name;
    std::u16string source;
    bool nullSource;
    int length;
    int size;  // of a 16-byte buffer of 0x5A; -1 for a null destination with size 4
    int result;
    std::string written;  // the buffer's first bytes afterwards
  };
  const Row rows[] = {
      {"lone high surrogate", std::u16string(u"A\xD800" u"B"), false, -1, 16, 4, std::string("A?B\0", 4)},
      {"lone low surrogate first", std::u16string(u"\xDC00" u"A"), false, -1, 16, 3, std::string("?A\0", 3)},
      {"null source", u"", true, -1, 16, 0, "ZZZZ"},
      {"length 0", u"abc", false, 0, 16, 0, "ZZZZ"},
      {"negative size", u"abc", false, -1, -5, 0, "ZZZZ"},
      {"destination too small", u"abcdef", false, -1, 2, 0, ""},
      {"null destination, size 4", u"abc", false, -1, -1, 0, ""},
      {"size query", u"abc", false, -1, 0, 4, "ZZZZ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<char> buffer(16, 'Z');
    char* destination = row.size == -1 ? nullptr : buffer.data();
    const int size = row.size == -1 ? 4 : row.size;
    const int result = m_object.QVTN_WideCharToMultiByte(row.nullSource ? nullptr : Units(row.source),
                                                         row.length, destination, size);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(std::string(buffer.data(), row.written.size()), row.written);
    // Nothing past the size given is written.
    const size_t from = size > 0 ? static_cast<size_t>(size) : 0;
    for (size_t i = from; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 'Z') << "byte " << i;
  }
}

TEST_F(LocalizeBadInputTest, MultiByteToWide) {
  struct Row {
    const char* name;
    const char* source;
    int length;
    int size;  // of a 16-unit buffer of 0x5A5A; -1 for a null destination with size 4
    int result;
  };
  const Row rows[] = {
      {"null source", nullptr, -1, 16, 0},
      {"length 0", "abc", 0, 16, 0},
      {"negative size", "abc", -1, -5, 0},
      {"destination too small", "abcdef", -1, 2, 0},
      {"null destination, size 4", "abc", -1, -1, 0},
      {"every byte", "\x81\x8D\x8F\x90\x9D\xFF", -1, 16, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned short> buffer(16, 0x5A5A);
    unsigned short* destination = row.size == -1 ? nullptr : buffer.data();
    const int size = row.size == -1 ? 4 : row.size;
    EXPECT_EQ(m_object.QVTN_MultiByteToWideChar(row.source, row.length, destination, size), row.result);
    const size_t from = row.result > 0 ? static_cast<size_t>(row.result) : (size > 0 ? size : 0);
    for (size_t i = from; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x5A5A) << "unit " << i;
  }
}

TEST_F(LocalizeBadInputTest, LookupWithoutAModule) {
  unsigned short* text = reinterpret_cast<unsigned short*>(&m_object);
  EXPECT_EQ(m_object.GetStringFromID(1, &text), -1);
  EXPECT_EQ(text, nullptr);
  std::basic_string<unsigned short> found = {'x'};
  const std::basic_string<unsigned short> fallback = {'d', 'e', 'f'};
  EXPECT_EQ(m_object.GetStringFromID(1, found, fallback), -1);
  EXPECT_EQ(found, fallback);
}

}  // namespace
