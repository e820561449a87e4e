// What a trace leaves in the record, with the real platform layer and no
// viewer on the desktop: the state the channel is in throughout the module's
// life. Nothing in this program makes a viewer known.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "diag/trace.h"
#include "diag/trace_testing.h"

// Every allocation of this program through operator new is counted.
namespace {
size_t g_nAllocations = 0;
}  // namespace

void* operator new(size_t size) {
  ++g_nAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using diag::CurrentTraceRecord;
using diag::TraceRecord;

// A copy of the module-wide state taken while the program is being loaded,
// before main and before any trace.
const TraceRecord g_recordAtLoad = CurrentTraceRecord();
const diag::COPYDATASTRUCT g_copyDataAtLoad = diag::CurrentCopyData();
const platform::WindowHandle g_hViewerAtLoad = diag::ViewerHandle();

bool AllBytesZero(const void* p, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

const uint8_t* RecordBytes() { return reinterpret_cast<const uint8_t*>(&CurrentTraceRecord()); }

// A text of n units, all of them non-zero and most of them different, with
// surrogates and 0xFFFF among them (units are copied as they are).
std::u16string Pattern(size_t n, char16_t base) {
  std::u16string text(n, u'\0');
  for (size_t i = 0; i < n; ++i) {
    const size_t k = i % 97;
    text[i] = k == 7 ? char16_t(0xD83D) : k == 8 ? char16_t(0xDE00) : k == 9 ? char16_t(0xFFFF)
                                                                             : char16_t(base + k);
  }
  return text;
}

// Bytes of the record outside the text that no trace may touch while no
// viewer is known: cbSize, lLastResult and the three zero areas.
void ExpectUntouchedOutsideText() {
  const TraceRecord& r = CurrentTraceRecord();
  EXPECT_EQ(r.cbSize, 0u);
  EXPECT_EQ(r.lLastResult, 0);
  EXPECT_TRUE(AllBytesZero(r.reserved4, sizeof r.reserved4));
  EXPECT_TRUE(AllBytesZero(r.reserved20, sizeof r.reserved20));
  EXPECT_TRUE(AllBytesZero(r.reserved8040, sizeof r.reserved8040));
  // No delivery was prepared: the descriptor stays zero.
  EXPECT_TRUE(AllBytesZero(&diag::CurrentCopyData(), sizeof(diag::COPYDATASTRUCT)));
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
}

TEST(TraceState, ZeroAtLoad) {
  EXPECT_TRUE(AllBytesZero(&g_recordAtLoad, sizeof g_recordAtLoad));
  EXPECT_TRUE(AllBytesZero(&g_copyDataAtLoad, sizeof g_copyDataAtLoad));
  EXPECT_EQ(g_hViewerAtLoad, nullptr);
}

TEST(TraceRecordLayout, FieldsLieAtTheirWireOffsets) {
  diag::TraceText(u"AB", 0x11223344);
  const uint8_t* b = RecordBytes();
  const uint8_t level[4] = {0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::memcmp(b + 16, level, 4), 0);
  const uint8_t count[4] = {3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b + 32, count, 4), 0);
  const uint8_t text[6] = {'A', 0, 'B', 0, 0, 0};
  EXPECT_EQ(std::memcmp(b + 36, text, 6), 0);
  ExpectUntouchedOutsideText();
}

TEST(TraceText, LengthsAndCut) {
  struct Row {
    size_t nText;
    size_t nCopied;
  };
  const Row rows[] = {{0, 0},       {1, 1},       {5, 5},       {3998, 3998}, {3999, 3999},
                      {4000, 3999}, {4001, 3999}, {5000, 3999}, {20000, 3999}};
  for (const Row& row : rows) {
    SCOPED_TRACE("text of " + std::to_string(row.nText) + " units");
    // Every unit of szText filled first, so that a unit written beyond the
    // terminator would show.
    const std::u16string background = Pattern(3999, u'a');
    diag::TraceText(background.c_str(), 1);
    const std::u16string text = Pattern(row.nText, u'A');
    diag::TraceText(text.c_str(), 2);

    const TraceRecord& r = CurrentTraceRecord();
    EXPECT_EQ(r.cchText, row.nCopied + 1);
    EXPECT_EQ(r.dwLevel, 2);
    EXPECT_EQ(std::u16string(r.szText, row.nCopied), text.substr(0, row.nCopied));
    EXPECT_EQ(r.szText[row.nCopied], 0);
    if (row.nCopied < 3999) {
      EXPECT_EQ(std::u16string(r.szText + row.nCopied + 1, r.szText + 3999),
                background.substr(row.nCopied + 1));
    }
    EXPECT_EQ(r.szText[3999], 0);
    ExpectUntouchedOutsideText();
  }
}

TEST(TraceText, ShorterTextKeepsTheTailOfALongerOne) {
  diag::TraceText(u"0123456789", 3);
  diag::TraceText(u"abc", 4);
  const TraceRecord& r = CurrentTraceRecord();
  EXPECT_EQ(r.cchText, 4u);
  EXPECT_EQ(r.dwLevel, 4);
  const char16_t expected[11] = {u'a', u'b', u'c', 0, u'4', u'5', u'6', u'7', u'8', u'9', 0};
  EXPECT_EQ(std::memcmp(r.szText, expected, sizeof expected), 0);
  ExpectUntouchedOutsideText();
}

TEST(TraceText, EmptyAndNullTexts) {
  for (const char16_t* text : {u"", static_cast<const char16_t*>(nullptr)}) {
    SCOPED_TRACE(text == nullptr ? "null text" : "empty text");
    diag::TraceText(u"xyz", 1);
    diag::TraceText(text, 7);
    const TraceRecord& r = CurrentTraceRecord();
    EXPECT_EQ(r.cchText, 1u);
    EXPECT_EQ(r.dwLevel, 7);
    EXPECT_EQ(r.szText[0], 0);
    EXPECT_EQ(std::u16string(r.szText + 1), u"yz");
    ExpectUntouchedOutsideText();
  }
}

TEST(TraceText, LevelStoredAsGiven) {
  for (int32_t level : {0, 1, 2, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(level);
    diag::TraceText(u"Error in CTagMemID3V1::MemoryToTag", level);
    EXPECT_EQ(CurrentTraceRecord().dwLevel, level);
    EXPECT_EQ(std::u16string(CurrentTraceRecord().szText), u"Error in CTagMemID3V1::MemoryToTag");
    EXPECT_EQ(CurrentTraceRecord().cchText, 35u);
    ExpectUntouchedOutsideText();
  }
}

TEST(TraceText, ReadsNoUnitBeyondThe3999th) {
  // Exactly 3999 units and no terminator, on the heap so that the address
  // sanitizer sees a read past them.
  const std::u16string pattern = Pattern(3999, u'K');
  std::unique_ptr<char16_t[]> text(new char16_t[3999]);
  std::memcpy(text.get(), pattern.data(), 3999 * sizeof(char16_t));
  diag::TraceText(text.get(), 2);
  EXPECT_EQ(CurrentTraceRecord().cchText, 4000u);
  EXPECT_EQ(std::u16string(CurrentTraceRecord().szText), pattern);
}

TEST(TraceText, AllocatesNothing) {
  const std::u16string text = Pattern(5000, u'a');
  const size_t before = g_nAllocations;
  diag::TraceText(text.c_str(), 2);
  diag::TraceText(u"", 2);
  diag::TraceText(nullptr, 2);
  diag::TraceSend(6);
  EXPECT_EQ(g_nAllocations, before);
  // The counter does count: a direct call of operator new is seen.
  void* probe = ::operator new(16);
  EXPECT_EQ(g_nAllocations, before + 1);
  ::operator delete(probe);
}

TEST(TraceSend, SendsNothingWhileNoViewerIsKnown) {
  diag::TraceText(u"before", 2);
  const std::vector<uint8_t> before(RecordBytes(), RecordBytes() + sizeof(TraceRecord));
  for (int32_t kind : {0, 6, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(diag::TraceSend(kind), 0);
    EXPECT_EQ(std::memcmp(before.data(), RecordBytes(), before.size()), 0);
    ExpectUntouchedOutsideText();
  }
}

}  // namespace
