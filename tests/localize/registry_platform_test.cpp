// The registry functions of the platform layer, one table for both builds:
// on Windows (under Wine) they are the system's, elsewhere our settings
// store. Where the two disagree, our store is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "localize/test_registry.h"
#include "platform/platform.h"

namespace {

using platform::KeyHandle;

const char16_t kScratch[] = u"SOFTWARE\\Quorvel\\MemID3V1 Conformance";

// Gives each test an empty scratch key, open in m_key, and removes the key with all its contents
// afterwards, so that no test depends on what another one stored.
class RegistryPlatform : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp, so the store is chosen before any key is touched.
  static void SetUpTestSuite() { test_registry::UseScratchStore(); }
  void SetUp() override {
    // A run that was broken off may have left the key behind. RegCreateKeyW would then open it
    // with its old values instead of starting empty.
    test_registry::DeleteKeyTree(kScratch);
    ASSERT_EQ(platform::RegCreateKeyW(platform::KeyLocalMachine(), kScratch, &m_key), 0);
    ASSERT_NE(m_key, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so m_key can still be null here. The handle is closed
    // before its key is deleted.
    if (m_key != nullptr) platform::RegCloseKey(m_key);
    test_registry::DeleteKeyTree(kScratch);
  }

  // Stores exactly the bytes given under m_key; text needs its terminator in data if it is to have
  // one.
  int32_t Set(const char16_t* name, uint32_t type, const std::vector<uint8_t>& data) {
    return platform::RegSetValueExW(m_key, name, 0, type, data.data(),
                                    static_cast<uint32_t>(data.size()));
  }

  KeyHandle m_key = nullptr;
};

TEST_F(RegistryPlatform, OpeningKeys) {
  // The handle starts non-null to show that a failed open overwrites it with null. The result 2 is
  // ERROR_FILE_NOT_FOUND.
  KeyHandle key = reinterpret_cast<KeyHandle>(0x1);
  EXPECT_EQ(platform::RegOpenKeyExW(m_key, u"Missing", 0, platform::kKeyRead, &key), 2);
  EXPECT_EQ(key, nullptr);

  KeyHandle created = nullptr;
  // One call creates the missing parents too: A and A\B are opened on their own below.
  ASSERT_EQ(platform::RegCreateKeyW(m_key, u"A\\B\\C", &created), 0);
  platform::RegCloseKey(created);

  struct Row {
    const char16_t* path;
    int32_t expected;
  };
  // Case, a doubled separator and one at the end make no difference, but one at the start is
  // ERROR_BAD_PATHNAME (161). "B" is missing because it exists only below A, and the empty path
  // opens m_key's own key.
  const Row rows[] = {
      {u"A", 0},           {u"A\\B", 0},     {u"A\\B\\C", 0},   {u"a\\b\\c", 0},
      {u"A\\\\B", 0},      {u"A\\B\\", 0},   {u"A\\B\\C\\D", 2}, {u"\\A", 161},
      {u"B", 2},           {u"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path, row.path + std::char_traits<char16_t>::length(row.path)));
    KeyHandle opened = nullptr;
    EXPECT_EQ(platform::RegOpenKeyExW(m_key, row.path, 0, platform::kKeyRead, &opened), row.expected);
    EXPECT_EQ(opened != nullptr, row.expected == 0);
    if (opened != nullptr) {
      EXPECT_EQ(platform::RegCloseKey(opened), 0);
    }
  }
  // From the root, the full path.
  KeyHandle full = nullptr;
  // Case is ignored in the parts above the scratch key as well.
  EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(),
                                    u"software\\QUORVEL\\MemID3V1 Conformance\\a", 0,
                                    platform::kKeyRead, &full),
            0);
  if (full != nullptr) platform::RegCloseKey(full);
  EXPECT_EQ(platform::RegCreateKeyW(m_key, u"\\X", &created), 161);
}

TEST_F(RegistryPlatform, CreatingAnExistingKeyOpensIt) {
  ASSERT_EQ(Set(u"Kept", 4, {1, 2, 3, 4}), 0);
  KeyHandle again = nullptr;
  // The value was written through m_key, which is still open. The second handle must see it at
  // once, and creating must not clear it.
  ASSERT_EQ(platform::RegCreateKeyW(platform::KeyLocalMachine(), kScratch, &again), 0);
  uint8_t data[4] = {};
  uint32_t size = sizeof data;
  EXPECT_EQ(platform::RegQueryValueExW(again, u"Kept", nullptr, nullptr, data, &size), 0);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  platform::RegCloseKey(again);
}

// One stored value and one query of it. bufferSize is both the length of the buffer and the size
// passed in; expectedSize is what the call leaves in that size.
struct QueryRow {
  const char* name;
  uint32_t type;
  std::vector<uint8_t> stored;
  uint32_t bufferSize;  // 0xFFFFFFFF: no buffer, size only
  int32_t expected;
  uint32_t expectedSize;
  std::vector<uint8_t> expectedBuffer;  // the buffer afterwards, 0xEE where nothing was written
};

TEST_F(RegistryPlatform, QueryingValues) {
  // When the buffer is too small the result is ERROR_MORE_DATA (234), the buffer stays untouched
  // and the size tells what is needed. A terminator is added only to text types with two spare
  // bytes: four bytes of text in a buffer of eight get zeros at 4 and 5, in a buffer of five they
  // get nothing, and the size stays 4 in both.
  const QueryRow rows[] = {
      {"dword, exact buffer", 4, {0xE9, 0xFD, 0, 0}, 4, 0, 4, {0xE9, 0xFD, 0, 0}},
      {"dword, larger buffer", 4, {1, 2, 3, 4}, 6, 0, 4, {1, 2, 3, 4, 0xEE, 0xEE}},
      {"dword, size only", 4, {1, 2, 3, 4}, 0xFFFFFFFF, 0, 4, {}},
      {"dword, small buffer untouched", 4, {1, 2, 3, 4}, 2, 234, 4, {0xEE, 0xEE}},
      {"binary, two bytes", 3, {0xE9, 0xFD}, 4, 0, 2, {0xE9, 0xFD, 0xEE, 0xEE}},
      {"binary, empty", 3, {}, 4, 0, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"binary, five bytes in four", 3, {1, 2, 3, 4, 5}, 4, 234, 5, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"text with terminator", 1, {0x41, 0, 0, 0}, 4, 0, 4, {0x41, 0, 0, 0}},
      {"text with terminator, room", 1, {0x41, 0, 0, 0}, 8, 0, 4, {0x41, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
      // Text without terminator gets one when there is room, beyond the size.
      {"text without terminator, room", 1, {0x41, 0, 0x42, 0}, 8, 0, 4, {0x41, 0, 0x42, 0, 0, 0, 0xEE, 0xEE}},
      {"text without terminator, exact", 1, {0x41, 0, 0x42, 0}, 4, 0, 4, {0x41, 0, 0x42, 0}},
      {"text without terminator, one byte over", 1, {0x41, 0, 0x42, 0}, 5, 0, 4, {0x41, 0, 0x42, 0, 0xEE}},
      {"text, too long", 1, {0x31, 0, 0x32, 0, 0x35, 0, 0x32, 0, 0, 0}, 4, 234, 10, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"expandable text without terminator", 2, {0x41, 0}, 4, 0, 2, {0x41, 0, 0, 0}},
      {"other type", 11, {1, 2, 3}, 4, 0, 3, {1, 2, 3, 0xEE}},
  };
  for (const QueryRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Text is stored from a longer buffer whose next unit is not zero, so
    // that the platform does not stretch the count to take in a terminator.
    std::vector<uint8_t> source = row.stored;
    source.insert(source.end(), {0x5A, 0x5A});
    ASSERT_EQ(platform::RegSetValueExW(m_key, u"Value", 0, row.type, source.data(),
                                       static_cast<uint32_t>(row.stored.size())),
              0);
    // A start value that no row stores shows that the type is written even when the data does not
    // fit.
    uint32_t type = 0xDEAD;
    const bool sizeOnly = row.bufferSize == 0xFFFFFFFF;
    std::vector<uint8_t> buffer(sizeOnly ? 0 : row.bufferSize, 0xEE);
    uint32_t size = sizeOnly ? 0 : row.bufferSize;
    // Without a buffer the call succeeds and reports the size, even though the size passed in is
    // 0.
    EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Value", nullptr, &type,
                                         sizeOnly ? nullptr : buffer.data(), &size),
              row.expected);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(size, row.expectedSize);
    EXPECT_EQ(buffer, row.expectedBuffer);
  }
}

TEST_F(RegistryPlatform, ValueNamesAndArguments) {
  ASSERT_EQ(Set(u"Default CP", 4, {7, 0, 0, 0}), 0);
  uint8_t data[4] = {};
  uint32_t size = sizeof data;
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"DEFAULT cp", nullptr, nullptr, data, &size), 0);
  EXPECT_EQ(data[0], 7);
  // The size is both input and output, so it is set again before the next query; otherwise the
  // last result would limit the buffer.
  size = sizeof data;
  // A name that is only the beginning of a stored one does not match.
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Default", nullptr, nullptr, data, &size), 2);
  // Writing under another spelling replaces the value.
  ASSERT_EQ(Set(u"DEFAULT CP", 3, {8}), 0);
  uint32_t type = 0;
  size = sizeof data;
  // A third spelling finds the new type and the new size of one byte, so nothing of the four-byte
  // value is left.
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"default cp", nullptr, &type, data, &size), 0);
  EXPECT_EQ(type, 3u);
  EXPECT_EQ(size, 1u);

  // The unnamed value: null and empty name are the same.
  ASSERT_EQ(platform::RegSetValueExW(m_key, nullptr, 0, 4, data, 4), 0);
  size = sizeof data;
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"", nullptr, &type, data, &size), 0);
  EXPECT_EQ(type, 4u);

  uint32_t reserved = 0;
  size = sizeof data;
  // The reserved pointer must be null, and a data buffer needs a size beside it. Both mistakes
  // give ERROR_INVALID_PARAMETER (87), although the value exists.
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Default CP", &reserved, nullptr, data, &size), 87);
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Default CP", nullptr, nullptr, data, nullptr), 87);
  // Null data is refused with ERROR_NOACCESS (998) when the count is 4, but with a count of 0 it
  // stores an empty value.
  EXPECT_EQ(platform::RegSetValueExW(m_key, u"Null data", 0, 3, nullptr, 4), 998);
  EXPECT_EQ(platform::RegSetValueExW(m_key, u"Null data", 0, 3, nullptr, 0), 0);
  // A size other than 0 shows that the query writes the 0 itself.
  size = 99;
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Null data", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 0u);
}

// Rights belong to the handle and not to the key: m_key can read and write the same key that these
// two handles open with one right each.
TEST_F(RegistryPlatform, AccessRightsOfAHandle) {
  KeyHandle readOnly = nullptr;
  ASSERT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), kScratch, 0, platform::kKeyRead,
                                    &readOnly),
            0);
  const uint8_t data[4] = {1, 0, 0, 0};
  EXPECT_EQ(platform::RegSetValueExW(readOnly, u"Denied", 0, 4, data, 4), 5);
  uint32_t size = 0;
  // Not found, rather than a size, proves that the denied write stored nothing.
  EXPECT_EQ(platform::RegQueryValueExW(readOnly, u"Denied", nullptr, nullptr, nullptr, &size), 2);
  EXPECT_EQ(platform::RegCloseKey(readOnly), 0);

  KeyHandle writeOnly = nullptr;
  ASSERT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), kScratch, 0, platform::kKeySetValue,
                                    &writeOnly),
            0);
  EXPECT_EQ(platform::RegSetValueExW(writeOnly, u"Allowed", 0, 4, data, 4), 0);
  size = 4;
  uint8_t out[4];
  // The value was just written, so ERROR_ACCESS_DENIED (5) comes from the missing read right and
  // not from a missing value.
  EXPECT_EQ(platform::RegQueryValueExW(writeOnly, u"Allowed", nullptr, nullptr, out, &size), 5);
  EXPECT_EQ(platform::RegCloseKey(writeOnly), 0);
  EXPECT_EQ(platform::RegCloseKey(writeOnly), 6) << "a handle is closed once";
}

TEST_F(RegistryPlatform, LargeValues) {
  std::vector<uint8_t> big(5000);
  // The bytes run through all 256 values before they repeat, for example 259 becomes 3 at index
  // 37, so shifted or cut data would not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(Set(u"Big", 3, big), 0);
  std::vector<uint8_t> buffer(4096, 0xEE);
  uint32_t size = 4096;
  // 5000 bytes do not fit in 4096. No first part is delivered, only the size for the second try.
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Big", nullptr, nullptr, buffer.data(), &size), 234);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 0xEE));
  buffer.assign(6000, 0xEE);
  size = 6000;
  EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Big", nullptr, nullptr, buffer.data(), &size), 0);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5000), big);
}

// Keys and value names are matched without regard to case beyond ASCII too, here for accented
// Latin and Cyrillic letters. Spaces, quotes, brackets and the percent sign are ordinary
// characters in a name.
TEST_F(RegistryPlatform, NamesOutsideAscii) {
  KeyHandle key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyW(m_key, u"Caf\u00e9 \u0416", &key), 0);
  ASSERT_EQ(platform::RegSetValueExW(key, u"\u00c9t\u00e9 \"quoted\" [x] 100%", 0, 4,
                                     reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04"), 4),
            0);
  platform::RegCloseKey(key);
  // The key was closed and is opened again by the other case of its letters, so the name has to be
  // found in the store.
  ASSERT_EQ(platform::RegOpenKeyExW(m_key, u"CAF\u00c9 \u0436", 0, platform::kKeyRead, &key), 0);
  uint8_t data[4] = {};
  uint32_t size = 4;
  EXPECT_EQ(platform::RegQueryValueExW(key, u"\u00e9T\u00c9 \"QUOTED\" [X] 100%", nullptr, nullptr,
                                       data, &size),
            0);
  EXPECT_EQ(data[3], 4);
  platform::RegCloseKey(key);
}

}  // namespace

namespace {

TEST_F(RegistryPlatform, NameLimits) {
  struct Row {
    size_t units;
    int32_t expected;
  };
  // A key name of 256 units is still accepted; 300 units are an invalid parameter for creating and
  // opening alike.
  for (const Row& row : {Row{255, 0}, Row{256, 0}, Row{300, 87}}) {
    SCOPED_TRACE(row.units);
    const std::u16string name(row.units, u'k');
    KeyHandle created = nullptr;
    EXPECT_EQ(platform::RegCreateKeyW(m_key, name.c_str(), &created), row.expected);
    if (created != nullptr) platform::RegCloseKey(created);
    KeyHandle opened = nullptr;
    EXPECT_EQ(platform::RegOpenKeyExW(m_key, name.c_str(), 0, platform::kKeyRead, &opened),
              row.expected);
    if (opened != nullptr) platform::RegCloseKey(opened);
  }
  const uint8_t data[4] = {1, 2, 3, 4};
  // Value names have a much higher limit than key names: 16383 units are stored and found again.
  const std::u16string longest(16383, u'v');
  EXPECT_EQ(platform::RegSetValueExW(m_key, longest.c_str(), 0, 4, data, 4), 0);
  uint32_t size = 0;
  EXPECT_EQ(platform::RegQueryValueExW(m_key, longest.c_str(), nullptr, nullptr, nullptr, &size), 0);
  const std::u16string tooLong(16384, u'v');
  EXPECT_EQ(platform::RegSetValueExW(m_key, tooLong.c_str(), 0, 4, data, 4), 87);
  // Writing with a name one unit too long is an invalid parameter, but a query with it just finds
  // nothing.
  EXPECT_EQ(platform::RegQueryValueExW(m_key, tooLong.c_str(), nullptr, nullptr, nullptr, &size), 2);
}

TEST_F(RegistryPlatform, CreatingWithoutSubkeyGivesANewHandle) {
  // The second round writes the same value again, so both spellings of "no subkey" must lead to
  // m_key's own key.
  for (const char16_t* subKey : {static_cast<const char16_t*>(nullptr), u""}) {
    KeyHandle same = nullptr;
    ASSERT_EQ(platform::RegCreateKeyW(m_key, subKey, &same), 0);
    EXPECT_NE(same, m_key);
    const uint8_t data[1] = {9};
    EXPECT_EQ(platform::RegSetValueExW(same, u"Through the new handle", 0, 3, data, 1), 0);
    // Closing the new handle must not close m_key, which the next query uses.
    EXPECT_EQ(platform::RegCloseKey(same), 0);
    uint32_t size = 0;
    EXPECT_EQ(platform::RegQueryValueExW(m_key, u"Through the new handle", nullptr, nullptr, nullptr, &size), 0)
        << "the first handle still works";
    EXPECT_EQ(size, 1u);
  }
  KeyHandle opened = nullptr;
  // Opening follows the same rule as creating: a null subkey gives a handle of its own, to be
  // closed on its own.
  ASSERT_EQ(platform::RegOpenKeyExW(m_key, nullptr, 0, platform::kKeyRead, &opened), 0);
  EXPECT_NE(opened, m_key);
  EXPECT_EQ(platform::RegCloseKey(opened), 0);
}

}  // namespace
