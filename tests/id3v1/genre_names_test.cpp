// The kept genre names read without the cache's lock: a reader gets a value
// only when it was read at the mark it asks with and no writer was at work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "id3v1/genre_index.h"
#include "platform/platform.h"

namespace {

using id3v1::CGenreNames;

class GenreNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char16_t program[4096] = {};
    std::u16string folder(program, platform::GetModuleFileNameW(nullptr, program, 4096));
    while (!folder.empty() && !platform::IsPathSeparator(folder.back())) folder.pop_back();
    m_path = folder + u"genre-names.ini";
    // Key 3 holds more units than are kept.
    std::ofstream(std::filesystem::path(m_path), std::ios::binary | std::ios::trunc)
        << "[Genre]\r\n1=Classic Rock\r\n3=" << std::string(200, 'x') << "\r\n";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_path), ignored);
  }
  static platform::ProfileMark Mark(uint64_t value) {
    platform::ProfileMark mark;
    mark.uParts[2] = value;
    return mark;
  }
  std::u16string m_path;
  CGenreNames m_names;  // large: the fixture lives on the heap
  char16_t m_units[CGenreNames::kKeptUnits];
};

TEST_F(GenreNamesTest, KeptValueIsCopiedAtItsMarkOnly) {
  EXPECT_EQ(-1, m_names.TryCopy(1, Mark(7), m_units));
  m_names.Refresh(Mark(7));
  EXPECT_EQ(-1, m_names.TryCopy(1, Mark(7), m_units));  // not read yet
  ASSERT_EQ(12u, m_names.Copy(1, m_path.c_str(), m_units));
  EXPECT_EQ(u"Classic Rock", std::u16string(m_units, 12));

  std::fill(m_units, m_units + CGenreNames::kKeptUnits, u'?');
  ASSERT_EQ(12, m_names.TryCopy(1, Mark(7), m_units));
  EXPECT_EQ(u"Classic Rock", std::u16string(m_units, 12));
  EXPECT_EQ(-1, m_names.TryCopy(2, Mark(7), m_units));  // another number
  EXPECT_EQ(-1, m_names.TryCopy(1, Mark(8), m_units));  // another mark

  // A new mark forgets every value until it is read again.
  m_names.Refresh(Mark(8));
  EXPECT_EQ(-1, m_names.TryCopy(1, Mark(8), m_units));
  EXPECT_EQ(-1, m_names.TryCopy(1, Mark(7), m_units));
  ASSERT_EQ(12u, m_names.Copy(1, m_path.c_str(), m_units));
  EXPECT_EQ(12, m_names.TryCopy(1, Mark(8), m_units));
}

TEST_F(GenreNamesTest, NothingIsCopiedWhileAWriterIsAtWork) {
  m_names.Refresh(Mark(7));
  ASSERT_EQ(12u, m_names.Copy(1, m_path.c_str(), m_units));
  {
    const CGenreNames::CWriteScope write(m_names);
    EXPECT_EQ(-1, m_names.TryCopy(1, Mark(7), m_units));
  }
  EXPECT_EQ(12, m_names.TryCopy(1, Mark(7), m_units));
}

TEST_F(GenreNamesTest, LongValueKeepsItsFirstUnitsAndWholeLength) {
  m_names.Refresh(Mark(7));
  ASSERT_EQ(200u, m_names.Copy(3, m_path.c_str(), m_units));
  EXPECT_EQ(std::u16string(CGenreNames::kKeptUnits, u'x'),
            std::u16string(m_units, CGenreNames::kKeptUnits));
  std::fill(m_units, m_units + CGenreNames::kKeptUnits, u'?');
  ASSERT_EQ(200, m_names.TryCopy(3, Mark(7), m_units));
  EXPECT_EQ(std::u16string(CGenreNames::kKeptUnits, u'x'),
            std::u16string(m_units, CGenreNames::kKeptUnits));
}

}  // namespace
