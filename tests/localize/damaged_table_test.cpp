// String tables whose counts run past the end of their block (damaged.rc):
// what the walk can check against the block's size is "not found", never a
// read past the end; the entries before the damage are still found.
#include <gtest/gtest.h>

#include <string>

#include "MemID3V1/LocalizeDll.h"
#include "localize/localize_strings.h"
#include "localize/string_module.h"

namespace {

// Looks up string ids in a module with damaged tables through both GetStringFromID overloads and
// expects them to agree on each row. A found id gives 0 and the text, as a new buffer from one
// overload and in the caller's string from the other. An id that is not found gives -1, with a
// null buffer from the first and the default text from the second.
struct Row {
  const char* name;
  unsigned int id;
  bool found;
  // Null when found is false; the test reads it only for found rows.
  const char16_t* text;
};

// A string table block holds 16 entries, so id / 16 picks the block and id % 16 the entry: 79 is
// entry 15 of the block that starts at 64. Entries are reached by stepping over the counts before
// them, so one bad count also hides the later entries of its block, as ids 2 and 15 show.
const Row kRows[] = {
    {"entry before the damage", 0, true, u"abc"},
    {"count of 200 with 2 units left", 1, false, nullptr},
    {"after the damaged count", 2, false, nullptr},
    {"last entry after the damaged count", 15, false, nullptr},
    {"only entry of a short block", 16, true, u"x"},
    {"past the end of a short block", 17, false, nullptr},
    {"last of a short block", 31, false, nullptr},
    {"entry before an odd byte", 32, true, u"A"},
    {"after an odd byte", 33, false, nullptr},
    {"empty block", 48, false, nullptr},
    {"empty block, last", 63, false, nullptr},
    {"empty entries before a bad last one", 64, false, nullptr},
    {"last count one unit too many", 79, false, nullptr},
    {"count 0xFFFF", 80, false, nullptr},
    {"sound block for comparison", 96, true, u"ok"},
    {"sound block, empty entry", 97, false, nullptr},
};

TEST(DamagedStringTables, GiveNotFoundInsteadOfReadingPastTheEnd) {
  StringModule damaged("QVDamaged");
  ASSERT_NE(damaged.Handle(), nullptr) << StringModule::PathOf("QVDamaged");
  DQVLocalizeDll object{};
  object.m_hResModule = damaged.Handle();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    unsigned short* buffer = nullptr;
    const int result = object.GetStringFromID(row.id, &buffer);
    // Starts with other text, so a row passes only if the call replaces it.
    U16String text = U16(u"previous");
    const int textResult = object.GetStringFromID(row.id, text, U16(u"default"));
    if (row.found) {
      EXPECT_EQ(result, 0);
      ASSERT_NE(buffer, nullptr);
      const std::u16string expected = row.text;
      // The comparison includes the terminator: for "abc" it covers four units.
      EXPECT_EQ(BufferUnits(buffer, expected.size()), expected + u'\0');
      EXPECT_EQ(textResult, 0);
      EXPECT_EQ(FromU16(text), row.text);
      ::operator delete(buffer);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(buffer, nullptr);
      EXPECT_EQ(textResult, -1);
      EXPECT_EQ(FromU16(text), u"default");
    }
  }
}

}  // namespace
