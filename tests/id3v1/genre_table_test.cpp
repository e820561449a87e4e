// The genre table against real genre files: each test writes "DbParams.ini"
// beside this program, where the lookups find it. This program runs in a
// folder of its own, so no other test program shares that file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "id3v1/genre_table.h"
#include "platform/platform.h"

namespace {

using id3v1::GenreNameToNumber;
using id3v1::GenreNumberToName;
using id3v1::kGenreNameCapacity;
using id3v1::RemoveSpaces;

std::filesystem::path GenreFilePath() {
  char16_t path[4096] = {};
  const uint32_t n = platform::GetModuleFileNameW(nullptr, path, 4096);
  std::u16string text(path, n);
  while (!text.empty() && !platform::IsPathSeparator(text.back())) text.pop_back();
  return std::filesystem::path(text) / "DbParams.ini";
}

// UTF-16 text as UTF-8 bytes, for writing a file with a UTF-8 BOM.
std::string Utf8(const std::u16string& text) {
  const std::u8string bytes = std::filesystem::path(text).u8string();
  return std::string(bytes.begin(), bytes.end());
}

std::string Utf8File(const std::u16string& text) { return "\xEF\xBB\xBF" + Utf8(text); }

// The start of the standard list and a few keys for the edge cases.
const char kStandardList[] =
    "[Genre]\r\n"
    "count=20\r\n"
    "0=Blues\r\n"
    "1=Classic Rock\r\n"
    "2=Country\r\n"
    "3=Dance\r\n"
    "7=Hip-Hop\r\n"
    "9=Metal\r\n"
    "12=Other\r\n"
    "13=Pop\r\n"
    "14=R&B\r\n"
    "15=p O p\r\n"
    "16=\r\n"
    "17=Rock\r\n"
    "18=Classic  Rock\r\n"
    "19=Hip\tHop\r\n"
    "-1=Minus One\r\n"
    "-2147483648=Smallest\r\n"
    "255=Last Byte\r\n"
    "300=Beyond Count\r\n"
    "07=Leading Zero\r\n";

class GenreTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(GenreFilePath(), ignored);
  }
  static void WriteGenreFile(const std::string& bytes) {
    std::ofstream(GenreFilePath(), std::ios::binary | std::ios::trunc) << bytes;
  }
  static void RemoveGenreFile() { std::filesystem::remove(GenreFilePath()); }

  // The name for a number, in a sentinel-filled buffer larger than the
  // decoder's; checks that nothing after the terminator was written.
  static std::u16string NameOf(int32_t number, char16_t fill = 0xFFFF) {
    std::vector<char16_t> buffer(kGenreNameCapacity + 16, fill);
    GenreNumberToName(number, buffer.data());
    size_t length = 0;
    while (length < kGenreNameCapacity && buffer[length] != 0) ++length;
    EXPECT_LT(length, kGenreNameCapacity) << "no terminator within the buffer";
    for (size_t i = length + 1; i < buffer.size(); ++i) {
      EXPECT_EQ(fill, buffer[i]) << "unit " << i << " written after the terminator";
    }
    return std::u16string(buffer.data(), length);
  }

  static int32_t NumberOf(const char16_t* name) {
    int32_t number = -77;  // must be replaced by 12 or a match
    GenreNameToNumber(name, &number);
    return number;
  }
};

// ---- RemoveSpaces -------------------------------------------------------------

TEST(RemoveSpacesTest, RemovesOnlyU0020) {
  struct Row {
    const char16_t* input;
    const char16_t* expected;
  };
  const Row rows[] = {
      {u"", u""},
      {u"   ", u""},
      {u"Classic Rock", u"ClassicRock"},
      {u"  a  b  c  ", u"abc"},
      {u"Hip-Hop", u"Hip-Hop"},
      {u"Hip\tHop", u"Hip\tHop"},
      {u"Hip\u00a0Hop", u"Hip\u00a0Hop"},
      {u"\u3000wide\u3000", u"\u3000wide\u3000"},
      {u"a \U0001F600 b", u"a\U0001F600b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.input, row.input + std::char_traits<char16_t>::length(row.input)));
    std::vector<char16_t> text(64, 0xFFFF);
    std::char_traits<char16_t>::copy(text.data(), row.input,
                                     std::char_traits<char16_t>::length(row.input) + 1);
    const size_t inputLength = std::char_traits<char16_t>::length(row.input);
    RemoveSpaces(text.data());
    EXPECT_EQ(std::u16string(row.expected), std::u16string(text.data()));
    // Units after the input's terminator are never touched.
    for (size_t i = inputLength + 1; i < text.size(); ++i) ASSERT_EQ(0xFFFF, text[i]);
  }
}

TEST(RemoveSpacesTest, NullIsIgnored) { RemoveSpaces(nullptr); }

// ---- GenreNumberToName --------------------------------------------------------

TEST_F(GenreTableTest, NumberToName) {
  WriteGenreFile(kStandardList);
  struct Row {
    const char* label;
    int32_t number;
    const char16_t* expected;
  };
  const Row rows[] = {
      {"key 0", 0, u"Blues"},
      {"a plain key", 1, u"Classic Rock"},
      {"spaces kept as the file holds them", 18, u"Classic  Rock"},
      {"tab kept", 19, u"Hip\tHop"},
      {"key with an empty value", 16, u"Other"},
      {"missing key", 4, u"Other"},
      {"255 with a key", 255, u"Last Byte"},
      {"a key above count still found", 300, u"Beyond Count"},
      {"negative number", -1, u"Minus One"},
      {"INT32_MIN", INT32_MIN, u"Smallest"},
      {"key is written without leading zeros", 7, u"Hip-Hop"},
      {"INT32_MAX without a key", INT32_MAX, u"Other"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(std::u16string(row.expected), NameOf(row.number));
    EXPECT_EQ(std::u16string(row.expected), NameOf(row.number, 0));
  }
}

TEST_F(GenreTableTest, NumberWithoutKeyIsOther) {
  WriteGenreFile("[Genre]\r\ncount=300\r\n0=Blues\r\n");
  EXPECT_EQ(u"Other", NameOf(255));
  EXPECT_EQ(u"Blues", NameOf(0));
}

TEST_F(GenreTableTest, MissingFileGivesOtherAnd12) {
  RemoveGenreFile();
  EXPECT_EQ(u"Other", NameOf(0));
  EXPECT_EQ(u"Other", NameOf(17));
  EXPECT_EQ(12, NumberOf(u"Blues"));
}

TEST_F(GenreTableTest, WrongSectionGivesOther) {
  WriteGenreFile("[Genres]\r\n0=Blues\r\n[Other]\r\n0=Blues\r\n");
  EXPECT_EQ(u"Other", NameOf(0));
}

TEST_F(GenreTableTest, SectionNameIgnoresCase) {
  WriteGenreFile("[GENRE]\r\n0=Blues\r\n");
  EXPECT_EQ(u"Blues", NameOf(0));
}

TEST_F(GenreTableTest, NonAsciiNameBothWays) {
  WriteGenreFile(Utf8File(u"[Genre]\r\ncount=3\r\n2=M\u00fasica \U0001F3B5\r\n3=\u00c9lectro\r\n"));
  EXPECT_EQ(u"M\u00fasica \U0001F3B5", NameOf(2));
  EXPECT_EQ(2, NumberOf(u"m\u00fasica\U0001F3B5"));
  // Case is ignored for ASCII letters only, as _wcsicmp compares in the "C"
  // locale that a program starts in.
  EXPECT_EQ(3, NumberOf(u"\u00c9LECTRO"));
  EXPECT_EQ(12, NumberOf(u"\u00e9lectro"));
}

TEST_F(GenreTableTest, LongNameIsCutTo127Units) {
  const std::u16string exact(127, u'e');
  const std::u16string longer(300, u'l');
  // 126 units, then a surrogate pair that the 127-unit cut would split.
  const std::u16string pair = std::u16string(126, u'p') + u"\U0001F600" + u"tail";
  // 125 units, then a pair that ends at unit 127 and so fits.
  const std::u16string fits = std::u16string(125, u'f') + u"\U0001F600" + u"tail";
  WriteGenreFile(Utf8File(u"[Genre]\r\n1=" + exact + u"\r\n2=" + longer + u"\r\n3=" + pair +
                          u"\r\n4=" + fits + u"\r\n"));
  EXPECT_EQ(exact, NameOf(1));
  EXPECT_EQ(std::u16string(127, u'l'), NameOf(2));
  EXPECT_EQ(std::u16string(126, u'p'), NameOf(3));
  EXPECT_EQ(std::u16string(125, u'f') + u"\U0001F600", NameOf(4));
}

// ---- GenreNameToNumber --------------------------------------------------------

TEST_F(GenreTableTest, NameToNumber) {
  WriteGenreFile(kStandardList);
  struct Row {
    const char* label;
    const char16_t* name;
    int32_t expected;
  };
  const Row rows[] = {
      {"key 0 is probed too", u"Blues", 0},
      {"exact", u"Country", 2},
      {"letter case ignored", u"cOUNTRY", 2},
      {"spaces anywhere ignored", u" C o u n t r y ", 2},
      {"several spaces match none", u"Classic     Rock", 1},
      {"no spaces match spaces", u"ClassicRock", 1},
      {"lowest key wins", u"POP", 13},
      {"hyphen is not a space", u"Hip Hop", 12},
      {"hyphen matches hyphen", u"hip-hop", 7},
      {"tab is not a space", u"HipHop", 12},
      {"no-break space is not a space", u"Hip\u00a0Hop", 12},
      {"ampersand", u"r&b", 14},
      {"unknown name", u"Polka", 12},
      {"key above count is not probed", u"Beyond Count", 12},
      {"negative keys are not probed", u"Minus One", 12},
      {"leading-zero key is not probed", u"Leading Zero", 12},
      {"empty name does not match an empty value", u"", 12},
      {"only spaces", u"   ", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.expected, NumberOf(row.name));
  }
}

TEST_F(GenreTableTest, MatchAtKey300IsAFullNumber) {
  WriteGenreFile("[Genre]\r\ncount=300\r\n0=Blues\r\n300=Far Away\r\n");
  EXPECT_EQ(300, NumberOf(u"far away"));
  EXPECT_EQ(u"Far Away", NameOf(300));
}

TEST_F(GenreTableTest, CountBoundsTheProbe) {
  struct Row {
    const char* label;
    const char* count;  // the "count" line, or null for none
    int32_t five;       // the result for the name at key 5
    int32_t zero;       // the result for the name at key 0
  };
  const Row rows[] = {
      {"count reaches the key", "count=5", 5, 0},
      {"count above the key", "count=9", 5, 0},
      {"count below the key", "count=4", 12, 0},
      {"count 0", "count=0", 12, 12},
      {"count negative", "count=-5", 12, 12},
      {"count missing", nullptr, 12, 12},
      {"count empty", "count=", 12, 12},
      {"count not a number", "count=many", 12, 12},
      {"count with blanks and sign", "count=  +6", 5, 0},
      {"count quoted", "count=\"5\"", 5, 0},
      {"count key in another case", "COUNT=5", 5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::string file = "[Genre]\r\n";
    if (row.count != nullptr) file += std::string(row.count) + "\r\n";
    file += "0=Zero\r\n5=Five\r\n";
    WriteGenreFile(file);
    EXPECT_EQ(row.five, NumberOf(u"Five"));
    EXPECT_EQ(row.zero, NumberOf(u"Zero"));
  }
}

TEST_F(GenreTableTest, KeysWithEmptyValuesAreSkipped) {
  // An empty value (and a missing key) is passed over: the probe goes on.
  WriteGenreFile("[Genre]\r\ncount=4\r\n0=\r\n1=\r\n3=Three\r\n4=\r\n");
  EXPECT_EQ(3, NumberOf(u"Three"));
  EXPECT_EQ(12, NumberOf(u""));
}

TEST_F(GenreTableTest, QuotedSpacesAreAValue) {
  // A quoted value of spaces reads as three characters, which lose their
  // spaces and then equal an empty name.
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=\"   \"\r\n2=\"Quoted\"\r\n");
  EXPECT_EQ(1, NumberOf(u""));
  EXPECT_EQ(2, NumberOf(u"quoted"));
  EXPECT_EQ(u"   ", NameOf(1));
}

TEST_F(GenreTableTest, FileChangedBetweenLookups) {
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=Aaaa\r\n2=Bbbb\r\n");
  EXPECT_EQ(1, NumberOf(u"Aaaa"));
  EXPECT_EQ(u"Aaaa", NameOf(1));
  // Same size, rewritten at once.
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=Bbbb\r\n2=Aaaa\r\n");
  EXPECT_EQ(2, NumberOf(u"Aaaa"));
  EXPECT_EQ(u"Bbbb", NameOf(1));
  RemoveGenreFile();
  EXPECT_EQ(12, NumberOf(u"Aaaa"));
  EXPECT_EQ(u"Other", NameOf(1));
}

TEST_F(GenreTableTest, FileReplacedByRenameIsSeenByBothLookups) {
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=Aaaa\r\n2=Bbbb\r\n");
  ASSERT_EQ(1, NumberOf(u"Aaaa"));
  ASSERT_EQ(u"Aaaa", NameOf(1));
  const std::filesystem::path fresh = GenreFilePath().parent_path() / "DbParams.new";
  std::ofstream(fresh, std::ios::binary) << "[Genre]\r\ncount=2\r\n1=Cccc\r\n2=Aaaa\r\n";
  std::filesystem::rename(fresh, GenreFilePath());
  EXPECT_EQ(2, NumberOf(u"Aaaa"));
  EXPECT_EQ(1, NumberOf(u"Cccc"));
  EXPECT_EQ(u"Cccc", NameOf(1));
}

TEST_F(GenreTableTest, FileCreatedAfterALookupFoundNone) {
  RemoveGenreFile();
  ASSERT_EQ(12, NumberOf(u"Aaaa"));
  ASSERT_EQ(u"Other", NameOf(1));
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=Aaaa\r\n");
  EXPECT_EQ(1, NumberOf(u"Aaaa"));
  EXPECT_EQ(u"Aaaa", NameOf(1));
}

TEST_F(GenreTableTest, FileDeletedAfterALookup) {
  WriteGenreFile("[Genre]\r\ncount=2\r\n1=Aaaa\r\n");
  ASSERT_EQ(1, NumberOf(u"Aaaa"));
  ASSERT_EQ(u"Aaaa", NameOf(1));
  RemoveGenreFile();
  EXPECT_EQ(12, NumberOf(u"Aaaa"));
  EXPECT_EQ(u"Other", NameOf(1));
}

TEST_F(GenreTableTest, LargestCountListsTheKeysInsteadOfProbingThem) {
  // A read per number up to INT32_MAX would never end; the keys the file
  // has are found instead, up to the largest number that count allows.
  WriteGenreFile(
      "[Genre]\r\ncount=2147483647\r\n0=Zero\r\n5=Five\r\n2147483647=Largest\r\n"
      "2147483648=Beyond\r\n+7=Signed\r\n");
  EXPECT_EQ(0, NumberOf(u"Zero"));
  EXPECT_EQ(5, NumberOf(u"five"));
  EXPECT_EQ(2147483647, NumberOf(u"Largest"));
  EXPECT_EQ(12, NumberOf(u"Beyond"));
  EXPECT_EQ(12, NumberOf(u"Signed"));
}

TEST_F(GenreTableTest, NameLongerThanTheWorkingCopy) {
  // The name is compared whole: 1100 spaces before a genre still match it...
  const std::u16string spacedBlues = std::u16string(1100, u' ') + u"Blues";
  // ...while a 1500-unit value is read cut to 1023 units, so the whole
  // 1500-unit name does not match it, but its first 1023 units do.
  const std::u16string value(1500, u'v');
  WriteGenreFile(Utf8File(u"[Genre]\r\ncount=2\r\n0=Blues\r\n2=" + value + u"\r\n"));
  EXPECT_EQ(0, NumberOf(spacedBlues.c_str()));
  EXPECT_EQ(12, NumberOf(value.c_str()));
  EXPECT_EQ(2, NumberOf(value.substr(0, 1023).c_str()));
  const std::u16string huge(100000, u'x');
  EXPECT_EQ(12, NumberOf(huge.c_str()));
}

TEST_F(GenreTableTest, NullPointersReadAndWriteNothing) {
  WriteGenreFile(kStandardList);
  int32_t number = 77;
  GenreNameToNumber(nullptr, &number);
  EXPECT_EQ(77, number);
  GenreNameToNumber(u"Blues", nullptr);
  GenreNumberToName(0, nullptr);
}

TEST_F(GenreTableTest, BothWaysRoundTrip) {
  // Every name of the list comes back to its number (the lowest key of that
  // name), key 0 included.
  WriteGenreFile(kStandardList);
  const int32_t numbers[] = {0, 1, 2, 3, 7, 9, 12, 13, 14, 17};
  for (const int32_t number : numbers) {
    SCOPED_TRACE(number);
    const std::u16string name = NameOf(number);
    EXPECT_EQ(number, NumberOf(name.c_str()));
  }
}

// ---- The name lookup against a read of every key in turn -----------------------

// The generated genre file's numbered lines as the platform's profile reads
// see them, worked out by this test from what it wrote: the first line of a
// key wins, a line without '=' is a key without value, a value is trimmed
// and loses quotes around it whole. Then the lookup as a read of each key 0
// to count, lowest first, with spaces removed and ASCII letters compared
// without case ("C" locale _wcsicmp): the result the name lookup must give,
// whatever it keeps between calls.
class ProbedLines {
 public:
  void Add(const std::u16string& key, const std::optional<std::u16string>& value) {
    if (m_values.count(key) != 0) return;
    m_values[key] = value ? Unquoted(Trimmed(*value)) : u"";
  }
  void SetCount(int32_t count) { m_count = count; }

  int32_t ProbeEveryKey(const std::u16string& name) const {
    if (m_count <= 0) return 12;  // no count: nothing is probed
    const std::u16string wanted = Folded(name);
    for (int64_t k = 0; k <= m_count; ++k) {
      const std::string digits = std::to_string(k);
      const auto found = m_values.find(std::u16string(digits.begin(), digits.end()));
      if (found == m_values.end() || found->second.empty()) continue;
      if (Folded(found->second) == wanted) return static_cast<int32_t>(k);
    }
    return 12;
  }

 private:
  static std::u16string Trimmed(const std::u16string& text) {
    const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    size_t from = 0, to = text.size();
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return text.substr(from, to - from);
  }
  static std::u16string Unquoted(const std::u16string& text) {
    const bool quoted = text.size() >= 2 && (text[0] == u'"' || text[0] == u'\'') &&
                        text.back() == text[0];
    return quoted ? text.substr(1, text.size() - 2) : text;
  }
  static std::u16string Folded(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
      if (c == u' ') continue;
      out += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    return out;
  }

  std::map<std::u16string, std::u16string> m_values;
  int32_t m_count = 0;
};

TEST_F(GenreTableTest, NameLookupAgreesWithAReadOfEveryKey) {
  // Names that differ in case, spaces, letters that some locales pair with
  // ASCII ones, and keys the probe skips or finds twice.
  const std::u16string names[] = {
      u"Rock",   u"ROCK",     u"r o c k",   u"Hard Rock", u"HardRock", u"Ska",     u"SKA",
      u"\u017Fka", u"Kelvin", u"\u212Aelvin", u"Indie",   u"\u0130ndie", u"\u0131ndie", u"Caf\u00e9",
      u"CAF\u00c9", u"Caf\u00c9", u"",        u"  ",        u"Jazz+Funk", u"J-Pop",   u"\"Q\"",
      u"Q",      u"Tab\tName", u"Last",      u"x",         u"X",        u"Polka"};
  const size_t nameCount = sizeof names / sizeof names[0];
  uint32_t seed = 2024;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int file = 0; file < 8; ++file) {
    SCOPED_TRACE("file " + std::to_string(file));
    ProbedLines probe;
    const int count = 5 + static_cast<int>(next(30));
    std::u16string text = u"[Genre]\r\n";
    if (file % 4 != 3) {
      text += u"count=" + std::u16string(1, u'0' + count / 10) +
              std::u16string(1, u'0' + count % 10) + u"\r\n";
      probe.SetCount(count);
    }
    for (int line = 0; line < 40; ++line) {
      const uint32_t kind = next(10);
      const int k = static_cast<int>(next(static_cast<uint32_t>(count + 6)));
      const std::string digits = std::to_string(k);
      std::u16string key(digits.begin(), digits.end());
      if (kind == 0) key = u"0" + key;   // leading zero: never probed
      if (kind == 1) key = u"-" + key;   // negative: never probed
      const std::u16string& value = names[next(static_cast<uint32_t>(nameCount))];
      if (kind == 2) {
        text += key + u"\r\n";  // no '=': no value
        probe.Add(key, std::nullopt);
      } else {
        text += u"  " + key + u" = " + value + u"\r\n";
        probe.Add(key, value);
      }
    }
    text += u"[Genre]\r\n1=Second Section\r\n";
    WriteGenreFile(Utf8File(text));
    for (const std::u16string& name : names) {
      SCOPED_TRACE(std::string(name.begin(), name.end()));
      EXPECT_EQ(probe.ProbeEveryKey(name), NumberOf(name.c_str()));
    }
    EXPECT_EQ(12, NumberOf(u"Second Section"));
  }
}

}  // namespace
