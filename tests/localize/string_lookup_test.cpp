// GetStringFromID against the string tables of strings.rc, opened as a host
// opens them.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "MemID3V1/LocalizeDll.h"
#include "localize/localize_strings.h"
#include "localize/string_module.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator tells the size a block was allocated with.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace {

// Opens the string module for each test and puts its handle into the object under test.
class StringLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_strings.Handle(), nullptr) << StringModule::PathOf("QVStrings");
    // A value other than zero, so that a lookup which used this field would show up.
    m_object.m_dwReserved = 0x12345678;
    m_object.m_hResModule = m_strings.Handle();
  }

  StringModule m_strings{"QVStrings"};
  DQVLocalizeDll m_object{};
};

std::u16string Repeat(const std::u16string& text, int times) {
  std::u16string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One id and what both forms of GetStringFromID must make of it. found is false for an absent
// entry and for an empty one alike, since the lookup does not tell them apart.
struct Row {
  const char* name;
  unsigned int id;
  bool found;
  std::u16string entry;  // the entry's n units, as stored
};

// 256 units, a length that does not fit in one byte. The constant has to stay above kRows, which
// copies it during initialization.
const std::u16string kLong = Repeat(u"0123456789abcdef", 16);

// The block is id / 16 + 1, kept to 16 bits, and the entry is id % 16. Id 31 gives block 2, entry
// 15. For 0xFFFF0 the sum is 0x10000, which leaves block 0, and for 0x100000 it is 0x10001, which
// leaves block 1.
const Row kRows[] = {
    {"id 0: block 1, entry 0", 0, true, u"Zero"},
    {"id 1", 1, true, u"One"},
    {"empty entry between non-empty ones", 2, false, u""},
    {"id 3", 3, true, u"Three"},
    {"one unit", 4, true, u"x"},
    {"zero unit inside", 5, true, std::u16string(u"ab\0cd", 5)},
    {"explicitly empty string", 6, false, u""},
    {"text beyond ASCII", 7, true, u"\u00e9t\u00e9 \u20ac"},
    {"absent, block 1", 8, false, u""},
    {"absent before the last", 14, false, u""},
    {"id 15: the last entry of block 1", 15, true, u"Fifteen"},
    {"id 16: block 2, entry 0", 16, true, u"Sixteen"},
    {"absent, block 2", 17, false, u""},
    {"last of block 2", 31, true, u"Thirty-one"},
    {"missing block 3, first", 32, false, u""},
    {"missing block 3, last", 47, false, u""},
    {"block 4", 48, true, u"Forty-eight"},
    {"a long entry", 64, true, kLong},
    {"highest string-table id, missing block", 65535, false, u""},
    {"0xFFFF0 asks for block 0", 0xFFFF0, true, u"Block zero"},
    {"0xFFFFF: block 0, entry 15", 0xFFFFF, true, u"Block zero last"},
    {"block 0, empty entry", 0xFFFF5, false, u""},
    {"0xFFFE0 asks for block 65535", 0xFFFE0, true, u"Block 65535"},
    {"0xFFFEF: block 65535, empty entry 15", 0xFFFEF, false, u""},
    {"0x100000 wraps to block 1", 0x100000, true, u"Zero"},
    {"0x10000F wraps to block 1, entry 15", 0x10000F, true, u"Fifteen"},
    {"0x100010 wraps to block 2", 0x100010, true, u"Sixteen"},
    {"0x1FFFE0 wraps to block 65535", 0x1FFFE0, true, u"Block 65535"},
    {"0xFFFFFFF0 wraps to block 0", 0xFFFFFFF0, true, u"Block zero"},
    {"0xFFFFFFFF: block 0, entry 15", 0xFFFFFFFF, true, u"Block zero last"},
};

// What the pointer form hands out: the entry's units up to a zero unit, zeros
// for the rest of the n units, and a terminator.
std::u16string ExpectedBuffer(const std::u16string& entry) {
  // For "ab", a zero and "cd" the cut leaves "ab", and resizing to 5 + 1 units adds four zeros. An
  // entry without a zero unit is kept whole, because find then returns npos.
  std::u16string units = entry.substr(0, entry.find(u'\0'));
  units.resize(entry.size() + 1, u'\0');
  return units;
}

// The caller owns the buffer of a found entry and releases it with operator delete. When nothing
// is found the pointer is null, so there is nothing to release.
TEST_F(StringLookup, PointerForm) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    unsigned short* text = reinterpret_cast<unsigned short*>(0x1);  // must be overwritten
    const int result = m_object.GetStringFromID(row.id, &text);
    if (!row.found) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(text, nullptr);
      continue;
    }
    EXPECT_EQ(result, 0);
    ASSERT_NE(text, nullptr);
    // Comparing all n + 1 units also checks the zeros behind an early end, which a comparison up
    // to the first zero would miss.
    EXPECT_EQ(BufferUnits(text, row.entry.size()), ExpectedBuffer(row.entry));
#if defined(__SANITIZE_ADDRESS__)
    // n + 1 units, and from operator new: a mismatched release below would be
    // reported by the sanitizer.
    EXPECT_EQ(__sanitizer_get_allocated_size(text), (row.entry.size() + 1) * sizeof(unsigned short));
#endif
    ::operator delete(text);
  }
}

TEST_F(StringLookup, StringFormFound) {
  for (const Row& row : kRows) {
    if (!row.found) continue;
    SCOPED_TRACE(row.name);
    U16String text = U16(u"previous contents");
    // The default differs from the entries in the table, so it would be noticed if it were
    // returned for a found one.
    const int result = m_object.GetStringFromID(row.id, text, U16(u"default"));
    EXPECT_EQ(result, 0);
    // The string form ends at the first zero unit: id 5 gives just "ab", where the pointer form
    // has a buffer of six units.
    EXPECT_EQ(FromU16(text), row.entry.substr(0, row.entry.find(u'\0')));
  }
}

TEST_F(StringLookup, StringFormNotFoundGivesTheDefault) {
  for (const Row& row : kRows) {
    if (row.found) continue;
    SCOPED_TRACE(row.name);
    // An empty default has to replace the previous contents as well; the text must not simply be
    // left alone.
    for (const std::u16string& defaultText : {std::u16string(u"Fallback \u00e9"), std::u16string()}) {
      U16String text = U16(u"previous contents");
      EXPECT_EQ(m_object.GetStringFromID(row.id, text, U16(defaultText)), -1);
      EXPECT_EQ(FromU16(text), defaultText);
    }
  }
}

// The object here differs from the fixture's in m_dwReserved but has the same handle. It finds the
// same text, and the lookup changes neither field.
TEST_F(StringLookup, OnlyTheModuleHandleIsRead) {
  DQVLocalizeDll other{};
  other.m_dwReserved = 0xFFFFFFFF;
  other.m_hResModule = m_strings.Handle();
  U16String text;
  EXPECT_EQ(other.GetStringFromID(3, text, U16String()), 0);
  EXPECT_EQ(FromU16(text), u"Three");
  EXPECT_EQ(other.m_dwReserved, 0xFFFFFFFFu);
  EXPECT_EQ(other.m_hResModule, m_strings.Handle());
}

TEST(StringLookupNoTables, AModuleWithoutStringTablesFindsNothing) {
  // A null handle names the program itself, which has no string tables.
  DQVLocalizeDll object{};
  object.m_hResModule = nullptr;
  // Starts non-null, so that the null afterwards must come from the call.
  unsigned short* text = reinterpret_cast<unsigned short*>(0x1);
  EXPECT_EQ(object.GetStringFromID(0, &text), -1);
  EXPECT_EQ(text, nullptr);
  U16String out = U16(u"x");
  // The string form reports the same failure but still fills the text, with the default.
  EXPECT_EQ(object.GetStringFromID(0, out, U16(u"none")), -1);
  EXPECT_EQ(FromU16(out), u"none");
}

}  // namespace
