// Reading compiled resource files (.res): the records of a file from the
// resource compiler, and every cut and many damaged bytes of it, which give
// either "damaged" or records that lie wholly inside the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/posix/resources/res_reader.h"
#include "host/module_loader.h"

namespace {

using platform::posix::ParseResFile;
using platform::posix::ResourceEntry;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool InsideFile(const std::vector<ResourceEntry>& entries, size_t fileSize) {
  for (const ResourceEntry& entry : entries) {
    if (entry.offset > fileSize || entry.size > fileSize - entry.offset) return false;
  }
  return true;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

class ResFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(m_bytes.size(), 64u) << m_path; }
  const std::filesystem::path m_path = ProgramFolder() / "QVStrings.res";
  const std::vector<uint8_t> m_bytes = ReadBytes(m_path);
};

TEST_F(ResFile, ListsTheRecordsOfTheCompiler) {
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(ParseResFile(m_bytes, &entries));
  // The empty record the compiler writes first, then the string blocks.
  ASSERT_GE(entries.size(), 7u);
  EXPECT_TRUE(entries[0].type.isId && entries[0].type.id == 0 && entries[0].size == 0);
  std::vector<uint16_t> blocks;
  for (const ResourceEntry& entry : entries) {
    if (entry.type.isId && entry.type.id == 6) {
      EXPECT_TRUE(entry.name.isId);
      EXPECT_EQ(entry.language, 0);
      blocks.push_back(entry.name.id);
    }
  }
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(blocks, (std::vector<uint16_t>{0, 1, 2, 4, 5, 65535}));
  EXPECT_TRUE(InsideFile(entries, m_bytes.size()));
}

TEST_F(ResFile, EveryCutIsRefusedOrStaysInside) {
  std::vector<ResourceEntry> whole;
  ASSERT_TRUE(ParseResFile(m_bytes, &whole));
  for (size_t length = 0; length < m_bytes.size(); ++length) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> cut(m_bytes.begin(), m_bytes.begin() + static_cast<long>(length));
    // A cut between two records (after a record's data, in its padding) is a
    // file of fewer records; any other cut is damage.
    size_t wholeRecords = 0;
    bool betweenRecords = length == 0;
    for (const ResourceEntry& entry : whole) {
      const size_t dataEnd = entry.offset + entry.size;
      if (dataEnd <= length) ++wholeRecords;
      if (length >= dataEnd && length <= ((dataEnd + 3) & ~size_t{3})) betweenRecords = true;
    }
    std::vector<ResourceEntry> entries;
    EXPECT_EQ(ParseResFile(cut, &entries), betweenRecords);
    if (betweenRecords) {
      EXPECT_EQ(entries.size(), wholeRecords);
    }
    EXPECT_TRUE(InsideFile(entries, length));
  }
}

TEST_F(ResFile, DamagedBytesAreRefusedOrStayInside) {
  // Every byte of the first two records' headers and a sample of the rest,
  // set to values that stress sizes and offsets.
  size_t refused = 0;
  for (size_t at = 0; at < m_bytes.size(); at += (at < 96 ? 1 : 7)) {
    for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      std::vector<uint8_t> damaged = m_bytes;
      damaged[at] = value;
      std::vector<ResourceEntry> entries;
      if (!ParseResFile(damaged, &entries)) ++refused;
      ASSERT_TRUE(InsideFile(entries, damaged.size())) << "byte " << at << " = " << int(value);
    }
  }
  EXPECT_GT(refused, 0u);
}

TEST_F(ResFile, RefusesDamagedHeaders) {
  std::vector<uint8_t> second(m_bytes.begin() + 32, m_bytes.end());  // from the first string block
  struct Row {
    const char* name;
    size_t at;
    uint32_t value;
  };
  const Row rows[] = {
      {"data size past the end", 0, 0x7FFFFFF0},
      {"data size of all ones", 0, 0xFFFFFFFF},
      {"header size past the end", 4, 0x7FFFFFF0},
      {"header size of all ones", 4, 0xFFFFFFFF},
      {"header size too small", 4, 8},
      {"header size not a multiple of four", 4, 33},
      {"header too small for its names", 4, 28},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> damaged = second;
    Put32(damaged, row.at, row.value);
    std::vector<ResourceEntry> entries;
    EXPECT_FALSE(ParseResFile(damaged, &entries));
    EXPECT_TRUE(entries.empty());
  }
}

TEST(ResFileNames, TextNamesAndUnterminatedOnes) {
  // One record: type "AB" (text), name 7, no data.
  std::vector<uint8_t> record = {
      0, 0, 0, 0,  36, 0, 0, 0,         // data size, header size
      'A', 0, 'B', 0, 0, 0,             // type "AB"
      0xFF, 0xFF, 7, 0,                 // name 7
      0, 0,                             // padding to four
      0, 0, 0, 0, 0x30, 0x10, 0x19, 0x04,  // data version, flags, language 0x0419
      0, 0, 0, 0, 0, 0, 0, 0,           // version, characteristics
  };
  ASSERT_EQ(record.size(), 36u);
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(ParseResFile(record, &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].type.isId);
  EXPECT_EQ(entries[0].type.text, u"AB");
  EXPECT_TRUE(entries[0].name.isId);
  EXPECT_EQ(entries[0].name.id, 7);
  EXPECT_EQ(entries[0].language, 0x0419);

  // The type's text runs to the end of the header without a terminator.
  std::vector<uint8_t> unterminated(36, 'C');
  Put32(unterminated, 0, 0);
  Put32(unterminated, 4, 36);
  EXPECT_FALSE(ParseResFile(unterminated, &entries));
}

}  // namespace
