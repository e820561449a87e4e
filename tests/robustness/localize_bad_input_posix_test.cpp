// Bad inputs to the readers of the POSIX layer: compiled resource files
// opened with the module's LoadResourceModule, and settings store files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "localize/code_page_test_support.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

// ---- Compiled resource files ----------------------------------------------

void Put16(std::string& out, uint16_t v) {
  // Low byte first, as resource files store numbers, whatever the byte order of the machine
  // running the test.
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
// The low half goes first, so 32 becomes the bytes 20 00 00 00 in hex.
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// One record: header (sizes, type and name as ids, flags, language...) and data.
std::string Record(uint16_t type, uint16_t name, const std::string& data) {
  std::string out;
  // The size counts the data alone; the zeros added at the end to reach a multiple of four are not
  // in it.
  Put32(out, static_cast<uint32_t>(data.size()));
  // With type and name both given as ids the header has a fixed length: 8 bytes of sizes, 8 for
  // the two ids with their 0xFFFF markers and 16 for the remaining fields make 32.
  Put32(out, 32);
  Put16(out, 0xFFFF);
  Put16(out, type);
  Put16(out, 0xFFFF);
  Put16(out, name);
  Put32(out, 0);
  Put16(out, 0x1030);
  Put16(out, 0x0409);
  Put32(out, 0);
  Put32(out, 0);
  out += data;
  while (out.size() % 4 != 0) out += '\0';
  return out;
}

// A string-table block of the texts (16 entries, missing ones empty); with
// cutAfterEntry, that entry gets bogusCount and the block ends there.
std::string StringBlock(const std::vector<std::u16string>& texts, int cutAfterEntry = -1,
                        uint16_t bogusCount = 0) {
  std::string out;
  for (int i = 0; i < 16; ++i) {
    const std::u16string text = i < static_cast<int>(texts.size()) ? texts[i] : u"";
    // With the default of -1 no index matches and all 16 entries are written. The texts Zero, One,
    // Two cut at entry 2 with a count of 5000 give 10 + 8 + 2 = 20 bytes, the last two announcing
    // 10000 bytes of text that do not follow.
    if (i == cutAfterEntry) {
      Put16(out, bogusCount);  // a count past the block's end
      break;
    }
    Put16(out, static_cast<uint16_t>(text.size()));
    for (char16_t c : text) Put16(out, c);
  }
  return out;
}

// A record without data, 32 bytes long, such as stands at the start of a 32-bit resource file.
const std::string kEmptyRecord = Record(0, 0, "");

// A row with opens false leaves found empty, since the test goes on to the next row before any
// lookup.
struct ResRow {
  const char* name;
  std::string bytes;
  bool opens;
  std::vector<int> found;  // ids 0..3: 1 found, 0 not found
};

// Overwrites only the first four bytes, the data size, and leaves the data as it was, so the
// header promises bytes the file lacks. The size 0x7FFFFFF0 is chosen near the signed 32-bit
// limit: adding the 32 bytes of header already passes it.
std::string WithDataSize(std::string record, uint32_t size) {
  record[0] = static_cast<char>(size & 0xFF);
  record[1] = static_cast<char>((size >> 8) & 0xFF);
  record[2] = static_cast<char>((size >> 16) & 0xFF);
  record[3] = static_cast<char>(size >> 24);
  return record;
}

TEST(ResourceBadInputTest, DamagedResourceFiles) {
  // Type 6 is a string table, and its block 1 holds the ids 0 to 15. Entry 2 has length zero,
  // which a lookup reports as not found.
  const std::string table = Record(6, 1, StringBlock({u"Zero", u"One", u"", u"Three"}));
  std::string headerTooLarge = table;
  // Byte 4 is the low byte of the header size: 32 becomes 240, while the whole record has only 88
  // bytes.
  headerTooLarge[4] = static_cast<char>(0xF0);
  std::string headerTooSmall = table;
  // A header of 8 bytes would end right after the two size fields.
  headerTooSmall[4] = 8;
  // A header whose type is a text that runs to the header's end unterminated.
  std::string unterminatedName;
  Put32(unterminatedName, 0);
  Put32(unterminatedName, 32);
  // Twelve units fill the 24 bytes after the sizes exactly, so no zero unit appears before the
  // header's end at byte 32.
  for (int i = 0; i < 12; ++i) Put16(unterminatedName, 'A');
  const ResRow rows[] = {
      {"a good table", kEmptyRecord + table, true, {1, 1, 0, 1}},
      {"empty file", "", true, {0, 0, 0, 0}},
      {"data size past the end", kEmptyRecord + WithDataSize(table, 0x7FFFFFF0), false, {}},
      {"header size past the end", kEmptyRecord + headerTooLarge, false, {}},
      {"header size below the fixed part", kEmptyRecord + headerTooSmall, false, {}},
      {"name without terminator", unterminatedName, false, {}},
      {"3 bytes", "abc", false, {}},
      {"entry count past the block's end",
       kEmptyRecord + Record(6, 1, StringBlock({u"Zero", u"One", u"Two"}, 2, 5000)), true,
       {1, 1, 0, 0}},
      {"block of one byte", kEmptyRecord + Record(6, 1, "\x05"), true, {0, 0, 0, 0}},
  };
  TempDir folder;
  for (const ResRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path path = folder.Write("strings.res", row.bytes);
    void* module = LoadResourceModule(path.u16string().c_str());
    EXPECT_EQ(module != nullptr, row.opens);
    if (module == nullptr) continue;
    DQVLocalizeDll strings{0, module};
    for (size_t id = 0; id < row.found.size(); ++id) {
      SCOPED_TRACE(testing::Message() << "id " << id);
      // Starts as null so that the delete below does nothing if a failed lookup leaves the pointer
      // alone.
      unsigned short* text = nullptr;
      EXPECT_EQ(strings.GetStringFromID(static_cast<unsigned int>(id), &text), row.found[id] ? 0 : -1);
      ::operator delete(text);
    }
    EXPECT_EQ(FreeResourceModule(module), 1);
  }
}

TEST(ResourceBadInputTest, PathsThatAreNoResourceFile) {
  TempDir folder;
  EXPECT_EQ(LoadResourceModule((folder.Path() / "missing.res").u16string().c_str()), nullptr);
  EXPECT_EQ(LoadResourceModule(folder.Path().u16string().c_str()), nullptr);  // a folder
  EXPECT_EQ(LoadResourceModule(nullptr), nullptr);
  // Read as a record, the first four letters would be a data size of 0x73696854, far past the
  // file's end.
  const auto text = folder.Write("text.res", "This is not a resource file at all.\n");
  EXPECT_EQ(LoadResourceModule(text.u16string().c_str()), nullptr);
  // An address that LoadResourceModule never handed out must be refused with 0, not freed.
  int local = 0;
  EXPECT_EQ(FreeResourceModule(&local), 0);
  EXPECT_EQ(FreeResourceModule(nullptr), 0);
}

// ---- Settings store files ----------------------------------------------------

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes unchanged for the comparison. A file that cannot be opened reads
  // as an empty string, which differs from every content the tests write.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The narrow form goes into the store files and the wide one into the calls; both must name the
// same key.
const char kSubKey[] = "SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";
const char16_t kSubKey16[] = u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";

class SettingsBadInputTest : public ::testing::Test {
 protected:
  // The variable points into this test's own new folder. No store exists there until the test
  // writes one.
  void SetUp() override {
    m_path = m_folder.Path() / "registry";
    ::setenv("MEMID3V1_REGISTRY_FILE", m_path.c_str(), 1);
  }
  TempDir m_folder;
  std::filesystem::path m_path;
};

// The conversion methods read the setting once per process: this is the
// program's only look at it through the module.
TEST_F(SettingsBadInputTest, GarbageStoreGivesCodePageZeroAndStaysAsItWas) {
  // The length is passed because the text begins with a zero byte, where a constructor without it
  // would stop.
  const std::string garbage = std::string("\x00\xFF garbage\n[\n", 12) + std::string(5000, '\x01');
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // module reads it.
  std::ofstream(m_path, std::ios::binary) << garbage;
  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object{0, nullptr};
  unsigned short wide[8] = {};
  // Length -1 includes the terminator, hence 4 units for three letters. This call triggers the
  // reading of the setting, so the code page is checked only afterwards.
  EXPECT_EQ(object.QVTN_MultiByteToWideChar("abc", -1, wide, 8), 4);
  EXPECT_EQ(statics.MultiToWide(), 0u);
  EXPECT_EQ(ReadFile(m_path), garbage);
}

TEST_F(SettingsBadInputTest, DamagedStoresAreNeverChanged) {
  const std::string header = "MemID3V1 registry 1\n";
  const std::string key = std::string("[HKEY_LOCAL_MACHINE\\") + kSubKey + "]\n";
  struct Row {
    const char* name;
    std::string bytes;
  };
  // From the third row on the signature line is good, so the named defect alone has to cause the
  // refusal. The last row has 17 MB of filler, which puts it clearly over the limit.
  const Row rows[] = {
      {"garbage", "garbage\n"},
      {"signature of another version", "MemID3V1 registry 2\n" + key},
      {"value before any key", header + "\"Default CP\"=dword:00000000\n" + key},
      {"dword of nine digits", header + key + "\"Default CP\"=dword:000000000\n"},
      {"odd hex digits", header + key + "\"Default CP\"=hex:0,00\n"},
      {"empty key component", header + "[HKEY_LOCAL_MACHINE\\\\SOFTWARE]\n"},
      {"escaped zero in a name", header + key + "\"Default%00CP\"=dword:00000000\n"},
      {"unterminated name", header + key + "\"Default CP=dword:00000000\n"},
      {"larger than 16 MB", header + key + std::string(17 * 1024 * 1024, ';')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << row.bytes;
    platform::KeyHandle handle = nullptr;
    EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), kSubKey16, 0, platform::kKeyRead,
                                      &handle),
              platform::kErrorBadDb);
    // Creating a key is the call that would write to the store, so it too must fail instead of
    // replacing the damaged file with a new one.
    EXPECT_EQ(platform::RegCreateKeyW(platform::KeyLocalMachine(), kSubKey16, &handle),
              platform::kErrorBadDb);
    EXPECT_EQ(ReadFile(m_path), row.bytes);
  }
}

}  // namespace
