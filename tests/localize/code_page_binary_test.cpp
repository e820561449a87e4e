// "Default CP" as REG_BINARY of two bytes E9 FD: taken byte for byte, low
// byte first, as code page 65001 (UTF-8). With a known code page the methods
// also show that lengths, sizes and results pass through unchanged.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

// Stores a two-byte setting once for the suite, then runs both conversion methods against it and
// against the platform called with 65001. Each method caches its code page at its first conversion
// in the process, so the setting has to be written before any test body runs. The tests can run in
// either order, because the stored value stays the same until the suite is torn down. The two
// table tests fill their buffers with a sentinel to see exactly which elements a call wrote.
class CodePageBinary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test_registry::UseScratchStore();
    test_registry::DeleteSettingsKey();
    // Low byte first, 0xFD * 256 + 0xE9 = 64768 + 233 = 65001.
    ASSERT_TRUE(test_registry::WriteSetting(3, {0xE9, 0xFD}));
  }
  static void TearDownTestSuite() { test_registry::DeleteSettingsKey(); }

  // Built anew for each test, but it points at the module's process-wide values, so a code page
  // read in one test is still there in the next.
  CodePageStatics m_statics;
  DQVLocalizeDll m_object = HostObject();
};

TEST_F(CodePageBinary, TwoBytesOfAnotherTypeAreTheCodePage) {
  // The accessors dereference their pointers unchecked, so this has to stop the test before they
  // are used.
  ASSERT_TRUE(m_statics.Loaded());
  EXPECT_EQ(ToMultiByte(m_object, u"\u00e9\u20ac"), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(m_statics.WideToMulti(), 65001u);
  EXPECT_EQ(ToWide(m_object, "\xC3\xA9\xE2\x82\xAC"), u"\u00e9\u20ac");
  EXPECT_EQ(m_statics.MultiToWide(), 65001u);

  // Read, not rewritten: the value keeps its type and bytes.
  const test_registry::Setting setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.type, 3u);
  EXPECT_EQ(setting.data, (std::vector<uint8_t>{0xE9, 0xFD}));
}

struct WideRow {
  const char* name;
  // Counted in UTF-16 units; -1 means up to and including the terminator.
  int sourceLength;
  // Counted in bytes; 0 makes the call a size query, for which the test passes a null destination.
  int destinationSize;
  int expected;
  const char* expectedBytes;  // written bytes when expected > 0
};

TEST_F(CodePageBinary, WideToMultiPassesLengthsSizesAndResultsThrough) {
  // In UTF-8 the first character takes 2 bytes and the second 3, so counted text needs 5 bytes and
  // terminated text 6.
  const std::u16string text = u"\u00e9\u20ac";
  const WideRow rows[] = {
      {"terminated, size query", -1, 0, 6, nullptr},
      {"terminated, exact buffer", -1, 6, 6, "\xC3\xA9\xE2\x82\xAC"},  // and its terminator
      {"counted, size query", 2, 0, 5, nullptr},
      {"counted, exact buffer", 2, 5, 5, "\xC3\xA9\xE2\x82\xAC"},
      {"counted, buffer too small", 2, 4, 0, nullptr},
      {"one unit", 1, 8, 2, "\xC3\xA9"},
      {"no source units", 0, 8, 0, nullptr},
  };
  for (const WideRow& row : rows) {
    SCOPED_TRACE(row.name);
    char buffer[16];
    char expectedBuffer[16];
    // Both buffers get the same fill, so comparing them whole also compares the bytes that neither
    // call wrote.
    std::memset(buffer, 0x5A, sizeof buffer);
    std::memset(expectedBuffer, 0x5A, sizeof expectedBuffer);
    char* destination = row.destinationSize == 0 ? nullptr : buffer;
    const int result = m_object.QVTN_WideCharToMultiByte(Units(text), row.sourceLength,
                                                         destination, row.destinationSize);
    const int platformResult = platform::WideCharToMultiByte(
        65001, 0, text.c_str(), row.sourceLength, row.destinationSize == 0 ? nullptr : expectedBuffer,
        row.destinationSize, nullptr, nullptr);
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(result, platformResult);
    if (row.expectedBytes != nullptr) {
      // strlen leaves the terminator out of this check; the comparison of whole buffers below
      // covers it.
      EXPECT_EQ(std::string(buffer, std::strlen(row.expectedBytes)), row.expectedBytes);
    }
    // The written bytes are the platform's; nothing past them is touched, and
    // nothing at all for a size query (a failed conversion may leave a part).
    if (result > 0 && row.destinationSize > 0) {
      EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(expectedBuffer, sizeof expectedBuffer));
    }
    // The first index that must still hold the fill: 0 for a size query, the result after a
    // success (6 checks bytes 6 to 15), and the buffer's end after a failure, which checks
    // nothing.
    const size_t untouchedFrom = row.destinationSize == 0 ? 0
                                 : result > 0             ? static_cast<size_t>(result)
                                                          : sizeof buffer;
    for (size_t i = untouchedFrom; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '\x5A') << "byte " << i;
  }
}

struct MultiRow {
  const char* name;
  // Counted in bytes here, while the destination size and the result count UTF-16 units.
  int sourceLength;
  int destinationSize;
  int expected;
};

TEST_F(CodePageBinary, MultiToWidePassesLengthsSizesAndResultsThrough) {
  // Five bytes that make two units, or three with the terminator; the first two bytes alone are
  // one whole character.
  const std::string text = "\xC3\xA9\xE2\x82\xAC";
  const MultiRow rows[] = {
      {"terminated, size query", -1, 0, 3},
      {"terminated, exact buffer", -1, 3, 3},
      {"counted, size query", 5, 0, 2},
      {"counted, exact buffer", 5, 2, 2},
      {"counted, buffer too small", 5, 1, 0},
      {"first character", 2, 4, 1},
      {"no source bytes", 0, 4, 0},
  };
  for (const MultiRow& row : rows) {
    SCOPED_TRACE(row.name);
    unsigned short buffer[8];
    char16_t expectedBuffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0x5A5A);
    std::fill(std::begin(expectedBuffer), std::end(expectedBuffer), 0x5A5A);
    const int result = m_object.QVTN_MultiByteToWideChar(
        text.c_str(), row.sourceLength, row.destinationSize == 0 ? nullptr : buffer, row.destinationSize);
    const int platformResult = platform::MultiByteToWideChar(
        65001, 0, text.c_str(), row.sourceLength, row.destinationSize == 0 ? nullptr : expectedBuffer,
        row.destinationSize);
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(result, platformResult);
    if (result > 0 && row.destinationSize > 0) {
      EXPECT_EQ(std::u16string(buffer, buffer + 8), std::u16string(expectedBuffer, expectedBuffer + 8));
      // Holds for each row that gets here, since they all convert from the start of the same text.
      EXPECT_EQ(buffer[0], 0x00E9);
    }
    const size_t untouchedFrom = row.destinationSize == 0 ? 0
                                 : result > 0             ? static_cast<size_t>(result)
                                                          : 8;
    for (size_t i = untouchedFrom; i < 8; ++i) EXPECT_EQ(buffer[i], 0x5A5A) << "unit " << i;
  }
}

}  // namespace
