// One table of profile-file reads, run against the Windows build (the real
// kernel32 functions under Wine) and the POSIX build (our own reader): where
// the two disagree, our reader is wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

// The units of a literal with its terminator: Units(u"a\0b\0") is a, 0, b, 0, 0.
template <size_t N>
std::u16string Units(const char16_t (&text)[N]) {
  // The explicit length N keeps zeros inside the literal and its terminator. Units(u"1") is two
  // units and Units(u"") is one, so a row built with it also checks that the call wrote the
  // terminating zero.
  return std::u16string(text, N);
}

// The length is passed along because the UTF-16 files hold zero bytes; building the string from
// the pointer alone would end it at the first of them.
std::string Bytes(const char* text, size_t n) { return std::string(text, n); }

std::u16string PathText(const std::filesystem::path& path) { return path.u16string(); }

// Fills the buffer before a read. No expected value contains this unit, so a terminator that was
// not written, or a zero written too far, shows up.
constexpr char16_t kSentinel = 0xFFFF;
// The real length of the test buffer. A row's size must not exceed it, since the call is told
// row.size but writes into this storage.
constexpr size_t kBufferUnits = 64;

// A file of the most common shapes.
const char kBasic[] =
    "top=unnamed\r\n"
    "[Main]\r\n"
    "alpha=1\r\n"
    "Alpha=2\r\n"
    "  spaced   =   x  y  \r\n"
    "tabbed\t=\t\tv\t\r\n"
    "inline=1 ; c\r\n"
    "hash=#not a comment\r\n"
    "; note=5\r\n"
    "noequals\r\n"
    "empty=\r\n"
    "eq=a=b\r\n"
    "dq=\"quoted\"\r\n"
    "sq='single'\r\n"
    "one=\"\r\n"
    "two=\"\"\r\n"
    "mixed='a\"\r\n"
    "inner=a\"b\"\r\n"
    "tail=\"x\" y\r\n"
    "[main]\r\n"
    "alpha=second section\r\n"
    "only=in second section\r\n"
    "[  Padded  ]\r\n"
    "k=padded\r\n"
    "[Trail] junk\r\n"
    "k=trail\r\n"
    "[Open\r\n"
    "k=open\r\n"
    "[Last]]\r\n"
    "k=last\r\n";

// The two empty lines before "b" must neither end the section nor count as keys.
const char kLf[] = "[S]\na=lf\n\n\nb=2\n";
const char kCr[] = "[S]\ra=cr\rb=2\r\r";
// CR and LF in several orders and numbers, with no break after the last line, so a reader that
// accepts only whole CR LF pairs would miss keys here.
const char kMixedBreaks[] = "[S]\r\n\n\r\ra=mixed\n\rb=2";
const char kNoFinalBreak[] = "[S]\r\na=end";
// Control characters stand before "[S]", after it and around the key and value, so trimming has to
// remove more than spaces and tabs.
const char kBlanks[] = "\x1a[S]\x1a\r\n\x0b a = v \x0c\x1a\r\n";
const char kAnsi1252[] = "[S]\r\na=caf\xe9\r\neuro=\x80\r\n";
const char kUtf8Bom[] = "\xef\xbb\xbf[S]\r\na=caf\xc3\xa9\r\n";
// The last \0 is the high byte of the final line feed. FILE_BYTES drops only the terminator the
// compiler adds, so the byte count stays even. The value is U+00E9 followed by the pair D83D DE00,
// three units in all.
const char kUtf16Le[] = "\xff\xfe[\0S\0]\0\r\0\n\0a\0=\0\xe9\0\x3d\xd8\x00\xde\r\0\n\0";
// The same text as kUtf16Le with the bytes of each unit swapped; both rows expect the same three
// units.
const char kUtf16Be[] = "\xfe\xff\0[\0S\0]\0\r\0\n\0a\0=\0\xe9\xd8\x3d\xde\x00\0\r\0\n";
const char kEmptyName[] = "[S]\r\n=unnamed key\r\nk=v\r\n";
// The value has 40 digits, so a size of 11 cuts it after ten of them and leaves one unit for the
// terminator.
const char kLongValue[] =
    "[S]\r\nlong=0123456789012345678901234567890123456789\r\n";
// "a" and "A" are both listed although a lookup treats them as one name. "empty" is listed because
// it has an "=", while "bare" and the ";c" line are left out.
const char kKeyList[] = "[S]\r\na=1\r\nA=2\r\n;c=3\r\nbare\r\nempty=\r\nlast=x\r\n";
// Section S has lines but no key that a list would show, and section T has no lines at all; both
// lists fall back to the default.
const char kOnlyComments[] = "[S]\r\n;a=1\r\nnoequals\r\n[T]\r\n";
const char kGenre[] =
    "[Genre]\r\ncount=3\r\n0=Blues\r\n1=Classic Rock\r\n2=Country\r\n3=\r\n";

// One call and its exact outcome. A null section asks for the section names and a null key for the
// key names of a section; otherwise the row reads a single value.
struct StringCase {
  const char* label;
  const char* file;       // null: no file at all
  size_t fileSize;        // bytes of file
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  // The size the call is told, in UTF-16 units with the terminator counted; it may be smaller than
  // the buffer really is.
  uint32_t size;
  std::u16string expected;  // the units the buffer starts with, terminators included
  // The returned length without the last terminator. In a list the zero after each name counts:
  // "top" alone gives 4, while the buffer holds 5 units.
  uint32_t count;
};

// Fills both file and fileSize of a row. It needs a char array or a literal: with a pointer,
// sizeof would give the size of the pointer instead of the text.
#define FILE_BYTES(text) text, sizeof(text) - 1

// Some rows look alike but differ. A cut value returns size - 1, a cut list size - 2, as it ends
// in two zeros: size 8 gives "Main", 0, "m", 0, 0 and count 6. A value read trims the section name
// and the default's trailing spaces; a key list does neither, so "def " keeps its 4 units. A
// section list from a missing file is empty and ignores the default. For the quoted value, size 7
// gives only "quote", although six letters and a terminator would fit.
const StringCase kStringCases[] = {
    // Keys and sections.
    {"plain key", FILE_BYTES(kBasic), u"Main", u"alpha", u"def", 64, Units(u"1"), 1},
    {"section and key case", FILE_BYTES(kBasic), u"MAIN", u"ALPHA", u"def", 64, Units(u"1"), 1},
    {"first key of a name wins", FILE_BYTES(kBasic), u"main", u"Alpha", u"def", 64, Units(u"1"), 1},
    {"second section is never searched", FILE_BYTES(kBasic), u"Main", u"only", u"def", 64,
     Units(u"def"), 3},
    {"keys before any section", FILE_BYTES(kBasic), u"", u"top", u"def", 64, Units(u"unnamed"), 7},
    {"blank section name is the unnamed one", FILE_BYTES(kBasic), u"  ", u"top", u"def", 64,
     Units(u"unnamed"), 7},
    {"requested names are trimmed", FILE_BYTES(kBasic), u" \tMain ", u"  alpha\t", u"def", 64,
     Units(u"1"), 1},
    {"section name trimmed in the file", FILE_BYTES(kBasic), u"Padded", u"k", u"def", 64,
     Units(u"padded"), 6},
    {"section name runs to its ]", FILE_BYTES(kBasic), u"Trail", u"k", u"def", 64,
     Units(u"trail"), 5},
    {"section name runs to the last ]", FILE_BYTES(kBasic), u"Last]", u"k", u"def", 64,
     Units(u"last"), 4},
    {"a line without ] is no section", FILE_BYTES(kBasic), u"Open", u"k", u"def", 64,
     Units(u"def"), 3},
    {"missing section", FILE_BYTES(kBasic), u"Nope", u"alpha", u"def", 64, Units(u"def"), 3},
    {"missing key", FILE_BYTES(kBasic), u"Main", u"nope", u"def", 64, Units(u"def"), 3},
    {"unnamed key", FILE_BYTES(kEmptyName), u"S", u"", u"def", 64, Units(u"unnamed key"), 11},
    {"unnamed key asked for, none there", FILE_BYTES(kBasic), u"Main", u"", u"def", 64,
     Units(u"def"), 3},
    // Blanks, comments, '='.
    {"name right-trimmed, value left-trimmed", FILE_BYTES(kBasic), u"Main", u"spaced", u"def", 64,
     Units(u"x  y"), 4},
    {"tabs trimmed", FILE_BYTES(kBasic), u"Main", u"tabbed", u"def", 64, Units(u"v"), 1},
    {"no inline comment", FILE_BYTES(kBasic), u"Main", u"inline", u"def", 64, Units(u"1 ; c"), 5},
    {"hash is ordinary", FILE_BYTES(kBasic), u"Main", u"hash", u"def", 64,
     Units(u"#not a comment"), 14},
    {"comment line is a key", FILE_BYTES(kBasic), u"Main", u"; note", u"def", 64, Units(u"5"), 1},
    {"key without =", FILE_BYTES(kBasic), u"Main", u"noequals", u"def", 64, Units(u"def"), 3},
    {"empty value", FILE_BYTES(kBasic), u"Main", u"empty", u"def", 64, Units(u""), 0},
    {"split at the first =", FILE_BYTES(kBasic), u"Main", u"eq", u"def", 64, Units(u"a=b"), 3},
    {"^Z, VT and FF are blanks", FILE_BYTES(kBlanks), u"S", u"a", u"def", 64, Units(u"v"), 1},
    // Quotes.
    {"double quotes removed", FILE_BYTES(kBasic), u"Main", u"dq", u"def", 64, Units(u"quoted"), 6},
    {"single quotes removed", FILE_BYTES(kBasic), u"Main", u"sq", u"def", 64, Units(u"single"), 6},
    {"one quote stays", FILE_BYTES(kBasic), u"Main", u"one", u"def", 64, Units(u"\""), 1},
    {"two quotes give empty", FILE_BYTES(kBasic), u"Main", u"two", u"def", 64, Units(u""), 0},
    {"different quotes stay", FILE_BYTES(kBasic), u"Main", u"mixed", u"def", 64,
     Units(u"'a\""), 3},
    {"quote not first stays", FILE_BYTES(kBasic), u"Main", u"inner", u"def", 64,
     Units(u"a\"b\""), 4},
    {"quote not last stays", FILE_BYTES(kBasic), u"Main", u"tail", u"def", 64,
     Units(u"\"x\" y"), 5},
    {"quoted, room for all", FILE_BYTES(kBasic), u"Main", u"dq", u"def", 8, Units(u"quoted"), 6},
    {"quoted, room for the text only", FILE_BYTES(kBasic), u"Main", u"dq", u"def", 7,
     Units(u"quote"), 5},
    {"quoted, cut", FILE_BYTES(kBasic), u"Main", u"dq", u"def", 4, Units(u"quo"), 3},
    // Line breaks.
    {"LF lines", FILE_BYTES(kLf), u"S", u"a", u"def", 64, Units(u"lf"), 2},
    {"LF after blank lines", FILE_BYTES(kLf), u"S", u"b", u"def", 64, Units(u"2"), 1},
    {"CR lines", FILE_BYTES(kCr), u"S", u"a", u"def", 64, Units(u"cr"), 2},
    {"CR lines, second", FILE_BYTES(kCr), u"S", u"b", u"def", 64, Units(u"2"), 1},
    {"runs of CR and LF", FILE_BYTES(kMixedBreaks), u"S", u"a", u"def", 64, Units(u"mixed"), 5},
    {"last line without break", FILE_BYTES(kMixedBreaks), u"S", u"b", u"def", 64, Units(u"2"), 1},
    {"no final break", FILE_BYTES(kNoFinalBreak), u"S", u"a", u"def", 64, Units(u"end"), 3},
    // Encodings.
    {"ANSI byte (Windows-1252)", FILE_BYTES(kAnsi1252), u"S", u"a", u"def", 64,
     Units(u"caf\u00e9"), 4},
    {"ANSI 0x80 is the euro sign", FILE_BYTES(kAnsi1252), u"S", u"euro", u"def", 64,
     Units(u"\u20ac"), 1},
    {"UTF-8 BOM", FILE_BYTES(kUtf8Bom), u"S", u"a", u"def", 64, Units(u"caf\u00e9"), 4},
    {"UTF-16 LE BOM", FILE_BYTES(kUtf16Le), u"S", u"a", u"def", 64, Units(u"\u00e9\U0001F600"), 3},
    {"UTF-16 BE BOM", FILE_BYTES(kUtf16Be), u"S", u"a", u"def", 64, Units(u"\u00e9\U0001F600"), 3},
    // Missing things and defaults.
    {"missing file", nullptr, 0, u"S", u"a", u"def", 64, Units(u"def"), 3},
    {"empty file", "", 0, u"S", u"a", u"def", 64, Units(u"def"), 3},
    {"default loses trailing spaces", FILE_BYTES(kBasic), u"Main", u"nope", u"d e  ", 64,
     Units(u"d e"), 3},
    {"default keeps a trailing tab", FILE_BYTES(kBasic), u"Main", u"nope", u"d\t", 64,
     Units(u"d\t"), 2},
    {"default keeps leading spaces", FILE_BYTES(kBasic), u"Main", u"nope", u"  d", 64,
     Units(u"  d"), 3},
    {"all-space default keeps one space", FILE_BYTES(kBasic), u"Main", u"nope", u"   ", 64,
     Units(u" "), 1},
    {"quoted default loses quotes", FILE_BYTES(kBasic), u"Main", u"nope", u"\"d\"", 64,
     Units(u"d"), 1},
    {"missing file, default spaces", nullptr, 0, u"S", u"a", u"def ", 64, Units(u"def"), 3},
    {"null default", FILE_BYTES(kBasic), u"Main", u"nope", nullptr, 64, Units(u""), 0},
    // Buffer sizes.
    {"value cut to size - 1", FILE_BYTES(kLongValue), u"S", u"long", u"def", 11,
     Units(u"0123456789"), 10},
    {"default cut to size - 1", FILE_BYTES(kBasic), u"Main", u"nope", u"default", 4,
     Units(u"def"), 3},
    {"size 2", FILE_BYTES(kBasic), u"Main", u"spaced", u"def", 2, Units(u"x"), 1},
    {"size 1", FILE_BYTES(kBasic), u"Main", u"alpha", u"def", 1, Units(u""), 0},
    {"size 0 writes nothing", FILE_BYTES(kBasic), u"Main", u"alpha", u"def", 0, u"", 0},
    // Lists: all section names, all key names of a section.
    {"section names", FILE_BYTES(kBasic), nullptr, u"ignored", u"def", 64,
     Units(u"Main\0main\0Padded\0Trail\0Last]\0"), 29},
    {"section names cut", FILE_BYTES(kBasic), nullptr, nullptr, u"def", 8,
     Units(u"Main\0m\0"), 6},
    {"section names, missing file", nullptr, 0, nullptr, nullptr, u"def", 64, Units(u""), 0},
    {"key names", FILE_BYTES(kGenre), u"genre", nullptr, u"def", 64,
     Units(u"count\0" u"0\0" u"1\0" u"2\0" u"3\0"), 14},
    {"key names skip comments and keys without =", FILE_BYTES(kKeyList), u"S", nullptr, u"def", 64,
     Units(u"a\0A\0empty\0last\0"), 15},
    {"key names cut", FILE_BYTES(kGenre), u"Genre", nullptr, u"def", 9, Units(u"count\0" u"0\0"), 7},
    {"key names cut inside a name", FILE_BYTES(kGenre), u"Genre", nullptr, u"def", 5,
     Units(u"cou\0"), 3},
    {"key names of the unnamed section", FILE_BYTES(kBasic), u"", nullptr, u"def", 64,
     Units(u"top\0"), 4},
    {"key names: section name not trimmed", FILE_BYTES(kBasic), u" Main", nullptr, u"def", 64,
     Units(u"def"), 3},
    {"key names: none listable gives the default", FILE_BYTES(kOnlyComments), u"S", nullptr,
     u"def", 64, Units(u"def"), 3},
    {"key names: empty section gives the default", FILE_BYTES(kOnlyComments), u"T", nullptr,
     u"def ", 64, Units(u"def "), 4},
    {"key names: missing section gives the default", FILE_BYTES(kBasic), u"Nope", nullptr,
     u"def", 64, Units(u"def"), 3},
};

// One integer read of key n in section S. The result is unsigned, so negative numbers and defaults
// are expected as their value modulo 2^32: -3 is 0xFFFFFFFD.
struct IntCase {
  const char* label;
  const char16_t* value;  // the line "n=<value>" is written, or the key is left out when null
  int32_t defaultValue;
  uint32_t expected;
};

// The default counts only when the key is missing or its value is empty; text without digits gives
// 0. Larger numbers keep their low 32 bits: 99999999999 - 23 * 2^32 = 1215752191. In the 37-digit
// row only 12345678901234567890123456789 is read, whose low 32 bits are 0x6E398115, or 1849262357.
// In the last row the 5 is the 30th unit, so only zeros are read.
const IntCase kIntCases[] = {
    {"plain", u"42", 7, 42},
    {"blanks, sign, digits up to a non-digit", u"  -12x", 7, static_cast<uint32_t>(-12)},
    {"letters give 0, not the default", u"abc", 7, 0},
    {"empty value gives the default", u"", 7, 7},
    {"missing key gives the default", nullptr, -3, static_cast<uint32_t>(-3)},
    {"plus sign", u"+5", 7, 5},
    {"sign then blank", u"- 5", 7, 0},
    {"two signs", u"+-5", 7, 0},
    {"leading zero is decimal", u"012", 7, 12},
    {"exponent stops", u"1e3", 7, 1},
    {"hex prefix", u"0x1A", 7, 26},
    {"capital X is no prefix", u"0X1A", 7, 0},
    {"binary prefix", u"0b101", 7, 5},
    {"octal prefix", u"0o17", 7, 15},
    {"prefix without digits", u"0x", 7, 0},
    {"negative hex", u"-0x10", 7, static_cast<uint32_t>(-16)},
    {"quoted number", u"\"42\"", 7, 42},
    {"2^31 wraps to INT32_MIN", u"2147483648", 7, 0x80000000u},
    {"below INT32_MIN wraps", u"-2147483649", 7, 0x7FFFFFFFu},
    {"2^32 + 1 wraps to 1", u"4294967297", 7, 1},
    {"huge wraps modulo 2^32", u"99999999999", 7, 1215752191u},
    {"only the first 29 units are read", u"1234567890123456789012345678901234567", 7, 1849262357u},
    {"29 zeros then a digit", u"00000000000000000000000000000" u"5", 7, 0},
};

// googletest builds a new fixture object for each test, so every test has its own m_dir and file
// names may repeat between tests.
class ProfileConformanceTest : public ::testing::Test {
 protected:
  // Writing a name again replaces its content, which many tests rely on. A plain char array passed
  // as bytes ends at its first zero, so text with zeros has to come through Bytes().
  std::u16string WriteFile(const std::string& name, const std::string& bytes) {
    return PathText(m_dir.Write(name, bytes));
  }
  // Only names the file. CreatedAfterALookupFoundNoneIsSeen later creates it under this same name,
  // so the two spellings must stay equal.
  std::u16string MissingFile() const { return PathText(m_dir.Path() / "missing.ini"); }

  TempDir m_dir;
};

TEST_F(ProfileConformanceTest, StringReads) {
  // Each row with a file gets a new name, so its result cannot come from content read for an
  // earlier row.
  int fileNumber = 0;
  for (const StringCase& row : kStringCases) {
    SCOPED_TRACE(row.label);
    const std::u16string path =
        row.file != nullptr
            ? WriteFile("case" + std::to_string(fileNumber++) + ".ini", Bytes(row.file, row.fileSize))
            : MissingFile();
    // Every row runs on two different fills, as the result must not depend on what the buffer held
    // before. With zeros alone, a missing terminator would go unnoticed.
    for (const char16_t fill : {kSentinel, char16_t{0}}) {
      // The buffer has all 64 units even when the call is told fewer, so a write past row.size
      // lands in memory the test owns and can inspect.
      std::vector<char16_t> buffer(kBufferUnits, fill);
      const uint32_t count = platform::GetPrivateProfileStringW(
          row.section, row.key, row.defaultValue, buffer.data(), row.size, path.c_str());
      EXPECT_EQ(row.count, count);
      // Guards the table itself: a row may not expect more units than the call may write. This is
      // why the size 0 row expects a plain u"" and not Units(u""), which is one unit long.
      ASSERT_LE(row.expected.size(), row.size);
      // Compares by length and not up to a zero, so the zeros between listed names are checked
      // too. Units after the expected ones but below row.size are left unchecked.
      EXPECT_EQ(row.expected, std::u16string(buffer.data(), row.expected.size()));
      // For size 8 this checks units 8 to 63; for size 64 there is nothing left to check.
      for (size_t i = row.size; i < kBufferUnits; ++i) {
        ASSERT_EQ(fill, buffer[i]) << "unit " << i << " written beyond the buffer";
      }
    }
  }
}

TEST_F(ProfileConformanceTest, NullBufferReadsNothing) {
  const std::u16string path = WriteFile("a.ini", kBasic);
  // The key exists and the size is not 0, so the null buffer alone must lead to the result 0.
  EXPECT_EQ(0u, platform::GetPrivateProfileStringW(u"Main", u"alpha", u"def", nullptr, 64,
                                                   path.c_str()));
}

TEST_F(ProfileConformanceTest, IntegerReads) {
  for (const IntCase& row : kIntCases) {
    SCOPED_TRACE(row.label);
    // The other key keeps section S in the file when n is left out, so that row tests a missing
    // key and not a missing section.
    std::string file = "[S]\r\nother=1\r\n";
    if (row.value != nullptr) {
      std::u16string line = u"n=" + std::u16string(row.value) + u"\r\n";
      file += std::string(line.begin(), line.end());  // ASCII only
    }
    // All rows reuse one file name, so each read must also notice the rewrite. "+-5", "012" and
    // "1e3" follow each other with files of equal size.
    const std::u16string path = WriteFile("int.ini", file);
    EXPECT_EQ(row.expected, platform::GetPrivateProfileIntW(u"S", u"n", row.defaultValue,
                                                            path.c_str()));
  }
}

TEST_F(ProfileConformanceTest, IntegerMissingThings) {
  const std::u16string path = WriteFile("int.ini", "[S]\r\nn=5\r\nbare\r\n");
  // Section and key are asked for in the other case and must still be found.
  EXPECT_EQ(5u, platform::GetPrivateProfileIntW(u"s", u"N", 9, path.c_str()));
  // A line without "=" counts as a missing key, so the default comes back and not 0.
  EXPECT_EQ(9u, platform::GetPrivateProfileIntW(u"S", u"bare", 9, path.c_str()));
  EXPECT_EQ(9u, platform::GetPrivateProfileIntW(u"T", u"n", 9, path.c_str()));
  EXPECT_EQ(static_cast<uint32_t>(-9),
            platform::GetPrivateProfileIntW(u"S", u"n", -9, MissingFile().c_str()));
  // Without a key the read lists the key names; the number is read from the
  // first of them ("n" gives 0).
  EXPECT_EQ(0u, platform::GetPrivateProfileIntW(u"S", nullptr, 9, path.c_str()));
}

// ---- Changes to the file are seen at the next read --------------------------

std::u16string Read(const std::u16string& path, const char16_t* key = u"k") {
  char16_t buffer[64];
  // The default "gone" marks a missing file, section or key alike, so no test may store it as a
  // real value.
  const uint32_t n =
      platform::GetPrivateProfileStringW(u"S", key, u"gone", buffer, 64, path.c_str());
  return std::u16string(buffer, n);
}

TEST_F(ProfileConformanceTest, RewriteWithSameSizeAtOnceIsSeen) {
  // Rewrites follow each other within the file system's time resolution, so
  // size and times may all stay the same.
  const char16_t* values[] = {u"aaaa", u"bbbb", u"cccc", u"dddd"};
  const std::u16string path = WriteFile("same.ini", "[S]\r\nk=aaaa\r\n");
  for (int round = 0; round < 40; ++round) {
    // Round 0 writes what the file already holds; from round 1 on, each value differs from the one
    // before it while its length stays at four.
    const char16_t* value = values[round % 4];
    const std::u16string text = u"[S]\r\nk=" + std::u16string(value) + u"\r\n";
    m_dir.Write("same.ini", std::string(text.begin(), text.end()));
    ASSERT_EQ(value, Read(path)) << "round " << round;
    // The second read catches a reader that notices the change once and then falls back to older
    // content.
    ASSERT_EQ(value, Read(path)) << "round " << round << ", second read";
  }
}

TEST_F(ProfileConformanceTest, ReplacedByRenameIsSeen) {
  const std::u16string path = WriteFile("target.ini", "[S]\r\nk=old1\r\n");
  // This first read matters: without it no earlier content could be remembered, and the loop would
  // prove less.
  ASSERT_EQ(u"old1", Read(path));
  for (int round = 0; round < 10; ++round) {
    // One digit keeps every value at four characters, like "old1", so the size of the file never
    // gives the change away.
    const std::string value = "new" + std::to_string(round % 10);
    const std::filesystem::path fresh = m_dir.Write("fresh.ini", "[S]\r\nk=" + value + "\r\n");
    // The rename puts a different file under the old name, and the target itself is never written
    // to.
    std::filesystem::rename(fresh, m_dir.Path() / "target.ini");
    const std::u16string expected(value.begin(), value.end());
    ASSERT_EQ(expected, Read(path)) << "round " << round;
  }
}

TEST_F(ProfileConformanceTest, DeletedFileGivesTheDefaultAndReturns) {
  const std::u16string path = WriteFile("gone.ini", "[S]\r\nk=here\r\n");
  ASSERT_EQ(u"here", Read(path));
  std::filesystem::remove(m_dir.Path() / "gone.ini");
  EXPECT_EQ(u"gone", Read(path));
  WriteFile("gone.ini", "[S]\r\nk=back\r\n");
  EXPECT_EQ(u"back", Read(path));
}

TEST_F(ProfileConformanceTest, CreatedAfterALookupFoundNoneIsSeen) {
  const std::u16string path = MissingFile();
  ASSERT_EQ(u"gone", Read(path));
  // The second miss checks that repeated lookups of an absent file agree before the file appears.
  ASSERT_EQ(u"gone", Read(path));
  WriteFile("missing.ini", "[S]\r\nk=made\r\n");
  EXPECT_EQ(u"made", Read(path));
}

TEST_F(ProfileConformanceTest, GrownFileIsSeen) {
  const std::u16string path = WriteFile("grow.ini", "[S]\r\nk=1\r\n");
  // The section is there but the key is not, so this miss comes from content that was read, unlike
  // a miss on an absent file.
  ASSERT_EQ(u"gone", Read(path, u"later"));
  WriteFile("grow.ini", "[S]\r\nk=1\r\nlater=added\r\n");
  EXPECT_EQ(u"added", Read(path, u"later"));
}

TEST_F(ProfileConformanceTest, ManyFilesInTurn) {
  // More files than any small cache holds, read in rotation.
  std::vector<std::u16string> paths;
  for (int i = 0; i < 20; ++i) {
    paths.push_back(WriteFile("f" + std::to_string(i) + ".ini",
                              "[S]\r\nk=file" + std::to_string(i) + "\r\n"));
  }
  // From the second round on, the other 19 files have been read since a file's last turn, so
  // entries that were dropped and read again must still match their own path.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      const std::string value = "file" + std::to_string(i);
      ASSERT_EQ(std::u16string(value.begin(), value.end()), Read(paths[i])) << i;
    }
  }
}

TEST_F(ProfileConformanceTest, ConcurrentReadersSeeWholeVersions) {
  // Readers on several threads while the file is replaced (by rename, so
  // each version is whole): every read gives one of the versions.
  const std::u16string path = WriteFile("shared.ini", "[S]\r\nk=first\r\n");
  std::atomic<bool> stop{false};
  // The readers only count wrong values; the main thread checks the number after they have ended.
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::u16string value = Read(path);
        // "gone" counts as bad too, so a reader may not find the file missing or empty during a
        // replacement.
        if (value != u"first" && value != u"second") ++bad;
      }
    });
  }
  int replaced = 0;
  for (int round = 0; round < 100; ++round) {
    // The file is written anew each round because a successful rename takes it away.
    const std::filesystem::path fresh =
        m_dir.Write("next.ini", round % 2 == 0 ? "[S]\r\nk=second\r\n" : "[S]\r\nk=first\r\n");
    // Windows refuses to replace a file while a reader has it open: try again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // With an error code the rename does not throw. An exception here would destroy threads that
      // are still joinable, which ends the program; for the same reason no ASSERT stands between
      // their start and the join.
      std::error_code error;
      std::filesystem::rename(fresh, m_dir.Path() / "shared.ini", error);
      if (!error) {
        ++replaced;
        break;
      }
      std::this_thread::yield();
    }
  }
  stop = true;
  // The readers use path, stop and bad by reference, so they must end before these locals go away
  // and before bad is judged.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(100, replaced);
  EXPECT_EQ(0, bad.load());
  // If a replacement failed, the last content is not known to be "first", and the check above has
  // already reported it.
  if (replaced == 100) {
    EXPECT_EQ(u"first", Read(path));  // the last round (99) wrote "first"
  }
}

// ---- Marks of the content ------------------------------------------------------

// A last write an hour ago: the platform treats a file written moments ago
// as possibly changing still (a fresh mark at every call).
void MakeOld(const std::filesystem::path& file) {
  // Changes only the write time, not the content. It has to be called again after each write,
  // which sets the time back to now.
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(ProfileConformanceTest, MarkStaysWhileTheFileIsUnchanged) {
  const std::u16string path = WriteFile("mark.ini", "[S]\r\nk=same\r\n");
  // Without this the mark would differ at every call, and the comparisons below would fail on an
  // unchanged file.
  MakeOld(m_dir.Path() / "mark.ini");
  const platform::ProfileMark first = platform::CurrentProfileMark(path.c_str(), path.size());
  ASSERT_EQ(u"same", Read(path));
  // Compared after a read, so reading the file must not change its mark either.
  EXPECT_TRUE(first == platform::CurrentProfileMark(path.c_str(), path.size()));
  EXPECT_TRUE(first == platform::CurrentProfileMark(path.c_str(), path.size()));
  // A missing file keeps its mark too.
  const std::u16string missing = MissingFile();
  const platform::ProfileMark none = platform::CurrentProfileMark(missing.c_str(), missing.size());
  EXPECT_TRUE(none == platform::CurrentProfileMark(missing.c_str(), missing.size()));
  // An absent file must not share its mark with one that exists, or a deletion could pass for no
  // change.
  EXPECT_TRUE(none != first);
}

TEST_F(ProfileConformanceTest, MarkChangesWithTheFile) {
  // change runs between two marks and two reads; expected is what the read after it returns, with
  // "gone" for no file.
  struct Row {
    const char* label;
    bool fileAtStart;
    std::function<void()> change;
    std::u16string expected;
  };
  const Row rows[] = {
      {"rewritten with the same size at once", true,
       [this] { WriteFile("m.ini", "[S]\r\nk=bbbb\r\n"); }, u"bbbb"},
      {"replaced by rename", true,
       [this] {
         WriteFile("fresh.ini", "[S]\r\nk=cccc\r\n");
         std::filesystem::rename(m_dir.Path() / "fresh.ini", m_dir.Path() / "m.ini");
       },
       u"cccc"},
      {"deleted", true,
       [this] { std::filesystem::remove(m_dir.Path() / "m.ini"); },
       u"gone"},
      {"created after a lookup found none", false,
       [this] { WriteFile("m.ini", "[S]\r\nk=dddd\r\n"); }, u"dddd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Clears what the previous row left under the shared name; removing a file that is not there
    // is no error.
    std::filesystem::remove(m_dir.Path() / "m.ini");
    const std::u16string path = (m_dir.Path() / "m.ini").u16string();
    if (row.fileAtStart) {
      WriteFile("m.ini", "[S]\r\nk=aaaa\r\n");
      // A file just written gets a new mark at each call, so without the older time the marks
      // would differ even if change did nothing.
      MakeOld(m_dir.Path() / "m.ini");
    }
    // Besides checking the start, this read lets the platform remember the old state, or the
    // absence of the file, before the change.
    ASSERT_EQ(row.fileAtStart ? u"aaaa" : u"gone", Read(path));
    const platform::ProfileMark before = platform::CurrentProfileMark(path.c_str(), path.size());
    row.change();
    // Mark and content are both checked, and the mark comes first, so it must notice the change
    // without the help of a read.
    EXPECT_TRUE(before != platform::CurrentProfileMark(path.c_str(), path.size()));
    EXPECT_EQ(row.expected, Read(path));
  }
}

}  // namespace
