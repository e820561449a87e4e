// One table of code-page conversions, run against the real functions (the
// Windows build, under Wine) and against our POSIX layer (native build): both
// must give these results. Code page 0 depends on the locale and is tested in
// code_page_ansi_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using namespace std::string_literals;

// Fills the buffer before a call, so a unit that no longer holds it was written. No row expects
// this value as output, so a real result cannot be mistaken for it.
constexpr char16_t kWideSentinel = 0xEEEE;
// The cast gives the char value that a byte of 0xEE has in the buffer, so the comparison holds
// whether char is signed or not.
constexpr char kNarrowSentinel = static_cast<char>(0xEE);

// A destination of this size is passed as a null pointer with size 0.
constexpr int kSizeQuery = 0;

// One call and its result. A destinationSize of 0 also makes the destination null, while
// nullDestination passes null together with a size that is not 0, which must fail.
struct DecodeCase {
  const char* name;
  uint32_t codePage;
  // A plain literal ends at its first zero byte, so a source with a zero inside needs the s
  // suffix. c_str() adds the terminator that rows with a negative length rely on.
  std::string source;  // the bytes (sourceLength decides how many are read)
  // A negative length reads up to the terminator and converts it too, so "ABC" gives 4 units; a
  // length of 3 gives 3 units and no terminator.
  int sourceLength;
  int destinationSize;
  // Counts units, not source bytes; 0 stands for a failed call.
  int expected;            // result
  std::u16string output;   // units written, checked when expected > 0 and a buffer was given
  bool nullSource = false;
  bool nullDestination = false;
};

// The table is built at the first call and then shared. Results follow from counting units: in 932
// the bytes A, 82 A0, B and the terminator make 4 units, so a size query gives 4 and a destination
// of 3 gives 0. In 65001 the four bytes F0 9F 98 80 make 2 units, a surrogate pair.
const std::vector<DecodeCase>& DecodeCases() {
  static const std::vector<DecodeCase> cases = {
      // Lengths and sizes.
      {"terminated", 1252, "ABC", -1, 20, 4, u"ABC\0"s},
      {"terminated size query", 1252, "ABC", -1, kSizeQuery, 4, u""},
      {"counted, no terminator", 1252, "ABC", 3, 3, 3, u"ABC"},
      {"exact fit with terminator", 1252, "ABC", -1, 4, 4, u"ABC\0"s},
      {"counted size query", 1252, "ABCDE", 2, kSizeQuery, 2, u""},
      {"terminator does not fit", 1252, "ABC", -1, 3, 0, u""},
      {"counted too small", 1252, "ABC", 3, 2, 0, u""},
      {"embedded zero byte counted", 1252, "A\0C"s, 3, 5, 3, u"A\0C"s},
      {"empty terminated text", 1252, "", -1, 4, 1, u"\0"s},
      {"source length 0", 1252, "ABC", 0, 20, 0, u""},
      {"any negative length is terminated", 1252, "ABC", -2, 20, 4, u"ABC\0"s},
      {"negative destination size", 1252, "ABC", -1, -1, 0, u""},
      {"null source", 1252, "", -1, 20, 0, u"", true},
      {"null destination with a size", 1252, "ABC", -1, 20, 0, u"", false, true},
      {"unsupported code page", 99999, "ABC", -1, 20, 0, u""},
      {"code page not read yet (all bits set)", 0xFFFFFFFFu, "ABC", -1, 20, 0, u""},
      // Western and central European, Cyrillic, Greek, Turkish, Hebrew, Arabic,
      // Baltic, Vietnamese, Thai.
      {"1252 euro and undefined bytes", 1252, "\x80\x81\x8D\x8F\x90\x9D\x9F", 7, 20, 7,
       u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"},
      {"1250", 1250, "\x8A\x81\xB9", 3, 20, 3, u"\u0160\u0081\u0105"},
      {"1251 Cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2\x98", -1, 20, 8,
       u"\u041F\u0440\u0438\u0432\u0435\u0442\u0098\0"s},
      {"1253 undefined byte", 1253, "\xC1\xAA", 2, 20, 2, u"\u0391\uF8F9"},
      {"1254", 1254, "\xD0\xFD", 2, 20, 2, u"\u011E\u0131"},
      {"1255", 1255, "\xE0\xCA", 2, 20, 2, u"\u05D0\u05BA"},
      {"1256", 1256, "\xC7\x81", 2, 20, 2, u"\u0627\u067E"},
      {"1257", 1257, "\xC0\x81", 2, 20, 2, u"\u0104\u0081"},
      {"1258 combining marks stay apart", 1258, "a\xEC\xD2", 3, 20, 3, u"a\u0301\u0309"},
      {"874 Thai", 874, "\xA1\xDB\x81", 3, 20, 3, u"\u0E01\uF8C1\u0081"},
      // DOS and ISO pages, US-ASCII.
      {"437 controls and graphics", 437, "\x01\x80\xFF", 3, 20, 3, u"\u0001\u00C7\u00A0"},
      {"850", 850, "\x9B\x80", 2, 20, 2, u"\u00F8\u00C7"},
      {"866 Cyrillic", 866, "\x8F\xE0\xA8\xA2\xF0\xFC", 6, 20, 6,
       u"\u041F\u0440\u0438\u0432\u0401\u2116"},
      // KOI8 and the Macintosh pages, with the bytes where the platform's
      // tables differ from other tables of the same name.
      {"20866 KOI8-R", 20866, "\xF0\xD2\xC9\xD7\xC5\xD4\xB3\x9A", 8, 20, 8,
       u"\u041F\u0440\u0438\u0432\u0435\u0442\u0401\u00A0"},
      {"21866 KOI8-U", 21866, "\xA4\xA6\xA7\xAD\xAE\xB4\xBE", 7, 20, 7,
       u"\u0454\u0456\u0457\u0491\u045E\u0404\u040E"},
      {"10000 Mac Roman", 10000, "\x8A\xA5\xBD\xC6\xDB\xF0", 6, 20, 6,
       u"\u00E4\u2022\u2126\u2206\u20AC\uF8FF"},
      {"10007 Mac Cyrillic", 10007, "\x80\xDF\xA2\xB6\xFF", 5, 20, 5,
       u"\u0410\u044F\u00A2\u2202\u00A4"},
      {"20127 clears the high bit", 20127, "\xC1\x80", 2, 20, 2, u"A\0"s},
      {"28591 C1 controls", 28591, "\x80\x9F\xFF", 3, 20, 3, u"\u0080\u009F\u00FF"},
      {"28592", 28592, "\xA1", 1, 20, 1, u"\u0104"},
      {"28593 undefined byte", 28593, "\xA5", 1, 20, 1, u"\uF7F5"},
      {"28594", 28594, "\xA1", 1, 20, 1, u"\u0104"},
      {"28595", 28595, "\xB0", 1, 20, 1, u"\u0410"},
      {"28596", 28596, "\xC7\xA1", 2, 20, 2, u"\u0627\uF7C8"},
      {"28597 older table", 28597, "\xA1\xC1", 2, 20, 2, u"\u02BD\u0391"},
      {"28598 older table", 28598, "\xAF\xE0", 2, 20, 2, u"\u203E\u05D0"},
      {"28599", 28599, "\xD0", 1, 20, 1, u"\u011E"},
      {"28603", 28603, "\xC0", 1, 20, 1, u"\u0104"},
      {"28605", 28605, "\xA4", 1, 20, 1, u"\u20AC"},
      // Japanese (932).
      {"932 kanji and hiragana", 932, "\x93\xFA\x96\x7B\x82\xA0", -1, 20, 4,
       u"\u65E5\u672C\u3042\0"s},
      {"932 half-width katakana", 932, "\xB1\xB2", 2, 20, 2, u"\uFF71\uFF72"},
      {"932 single bytes without a character", 932, "\x80\xA0\xFD", 3, 20, 3,
       u"\u0080\uF8F0\uF8F1"},
      {"932 lead byte at the end", 932, "A\x82", 2, 20, 2, u"A\u30FB"},
      {"932 lead byte before the terminator", 932, "\x81", -1, 20, 2, u"\u30FB\0"s},
      {"932 invalid trail takes both bytes", 932, "\x81\x20" "B", 3, 20, 2, u"\u30FBB"},
      {"932 undefined pair", 932, "\xFC\x4C", 2, 20, 1, u"\u30FB"},
      {"932 user-defined area", 932, "\xF0\x40", 2, 20, 1, u"\uE000"},
      {"932 size query counts pairs once", 932, "A\x82\xA0" "B", -1, kSizeQuery, 4, u""},
      {"932 too small", 932, "A\x82\xA0" "B", -1, 3, 0, u""},
      // Chinese and Korean.
      {"936", 936, "\xC4\xE3\xBA\xC3\x80\x81\x40", 7, 20, 4, u"\u4F60\u597D\u20AC\u4E02"},
      {"936 lead byte at the end", 936, "\x81", 1, 20, 1, u"?"},
      {"936 user-defined areas", 936, "\xAA\xA1\xA1\x40\xFF", 5, 20, 3, u"\uE000\uE4C6\uF8F5"},
      {"949", 949, "\xC7\xD1\xB1\xB9\xB0\xA1\x80", 7, 20, 4, u"\uD55C\uAD6D\uAC00\u0080"},
      {"949 lead byte before the terminator", 949, "\xA1", -1, 20, 2, u"?\0"s},
      {"949 user-defined area", 949, "\xC9\xA1\xFF", 3, 20, 2, u"\uE000\uF8F7"},
      {"950", 950, "\xA4\xA4\xA4\xE5\xA1\x40", 6, 20, 3, u"\u4E2D\u6587\u3000"},
      {"950 lead byte before a counted zero", 950, "\xA1\0"s, 2, 20, 2, u"?\0"s},
      {"950 user-defined areas", 950, "\x81\x40\xFA\x40", 4, 20, 2, u"\uEEB8\uE000"},
      // UTF-8 and its ill-formed sequences.
      {"65001", 65001, "A\xE2\x82\xAC\xC3\xA9", -1, 20, 4, u"A\u20AC\u00E9\0"s},
      {"65001 four bytes to a surrogate pair", 65001, "\xF0\x9F\x98\x80", 4, 20, 2,
       u"\xD83D\xDE00"},
      {"65001 byte order mark kept", 65001, "\xEF\xBB\xBF" "A", 4, 20, 2, u"\uFEFFA"},
      {"65001 cut sequence then a letter", 65001, "\xE2\x82" "A", 3, 20, 2, u"\uFFFDA"},
      {"65001 lone continuation bytes", 65001, "\x80\xBF" "A", 3, 20, 3, u"\uFFFD\uFFFDA"},
      {"65001 overlong two-byte form", 65001, "\xC0\x80" "A", 3, 20, 3, u"\uFFFD\uFFFDA"},
      {"65001 overlong three-byte form", 65001, "\xE0\x80\x80", 3, 20, 2, u"\uFFFD\uFFFD"},
      {"65001 encoded surrogate", 65001, "\xED\xA0\x80" "A", 4, 20, 3, u"\uFFFD\uFFFDA"},
      {"65001 above U+10FFFF", 65001, "\xF4\x90\x80\x80", 4, 20, 3, u"\uFFFD\uFFFD\uFFFD"},
      {"65001 five-byte form", 65001, "\xF8\x80\x80\x80\x80", 5, 20, 5,
       u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"65001 sequence cut by the length takes the rest", 65001, "\xE2" "A", 2, 20, 1,
       u"\uFFFD"},
      {"65001 sequence cut by the terminator", 65001, "\xF0\x9F\x98", -1, 20, 2, u"\uFFFD\0"s},
      {"65001 too small for a surrogate pair", 65001, "A\xF0\x9F\x98\x80" "B", 6, 2, 0, u""},
  };
  return cases;
}

// One call in the other direction, with two more inputs to vary: the default character and whether
// a flag pointer is passed. Sizes and results count bytes here.
struct EncodeCase {
  const char* name;
  uint32_t codePage;
  std::u16string source;
  int sourceLength;
  int destinationSize;
  // May hold more than the page can use: 1252 takes only the first byte of "*B", while 932 puts in
  // both bytes of "\x81\x40".
  const char* defaultChar;  // null: the page's own
  int expected;
  std::string output;  // bytes written, checked when expected > 0 and a buffer was given
  // The flag is also expected on failing calls and size queries: 0 for the 932 row that is too
  // small, 1 for the 1252 size query with an unmappable character.
  int usedDefault;     // expected flag; -1: pass no flag pointer
  bool nullSource = false;
  bool nullDestination = false;
};

// Expected results add up the bytes of each character. In 932, A takes 1, the hiragana and the
// katakana 2 each, the half-width katakana 1 and the terminator 1, which makes 7. In 65001 the
// first row takes 1, 2, 3 and 4 bytes and the terminator, which makes 11.
const std::vector<EncodeCase>& EncodeCases() {
  // The output alone cannot show a replacement: in 1252 a real question mark and an unmappable
  // character both give "?". Only the flag tells them apart, 0 for the first and 1 for the second.
  static const std::vector<EncodeCase> cases = {
      // Lengths and sizes.
      {"terminated", 1252, u"ABC", -1, 20, nullptr, 4, "ABC\0"s, 0},
      {"terminated size query", 1252, u"ABC", -1, kSizeQuery, nullptr, 4, "", 0},
      {"counted, no terminator", 1252, u"ABC", 3, 3, nullptr, 3, "ABC", 0},
      {"terminator does not fit", 1252, u"ABC", -1, 3, nullptr, 0, "", 0},
      {"source length 0", 1252, u"ABC", 0, 20, nullptr, 0, "", -1},
      {"any negative length is terminated", 1252, u"ABC", -2, 20, nullptr, 4, "ABC\0"s, 0},
      {"negative destination size", 1252, u"ABC", -1, -1, nullptr, 0, "", -1},
      {"null source", 1252, u"", -1, 20, nullptr, 0, "", -1, true},
      {"null destination with a size", 1252, u"ABC", -1, 20, nullptr, 0, "", -1, false, true},
      {"unsupported code page", 99999, u"ABC", -1, 20, nullptr, 0, "", -1},
      {"embedded zero unit counted", 1252, u"A\0C"s, 3, 20, nullptr, 3, "A\0C"s, 0},
      // Default characters.
      {"1252 unmappable", 1252, u"A\u0E01C", -1, 20, nullptr, 4, "A?C\0"s, 1},
      {"1252 unmappable size query", 1252, u"A\u2603", -1, kSizeQuery, nullptr, 3, "", 1},
      {"1252 unmappable without flag", 1252, u"A\u0E01", -1, 20, nullptr, 3, "A?\0"s, -1},
      {"1252 question mark is no default", 1252, u"?", -1, 20, nullptr, 2, "?\0"s, 0},
      {"1252 custom default", 1252, u"A\u2603C", -1, 20, "*", 4, "A*C\0"s, 1},
      {"1252 custom default, first byte only", 1252, u"\u2603", 1, 20, "*B", 1, "*", 1},
      {"1252 lone surrogates", 1252, u"\xD800\xDC00", 2, 20, nullptr, 2, "??", 1},
      {"1252 euro and undefined bytes", 1252, u"\u20AC\u0081\u009D", 3, 20, nullptr, 3,
       "\x80\x81\x9D", 0},
      {"1251 Cyrillic", 1251, u"\u041F\u0440\u0438\u0432\u0435\u0442\u0098", 7, 20, nullptr, 7,
       "\xCF\xF0\xE8\xE2\xE5\xF2\x98", 0},
      {"1251 unmappable", 1251, u"\u0410\u4E00", 2, 20, nullptr, 2, "\xC0?", 1},
      {"20127", 20127, u"A\u007F\u2603", 3, 20, nullptr, 3, "A\x7F?", 1},
      {"28591", 28591, u"\u0080\u00FF\u0E01", 3, 20, nullptr, 3, "\x80\xFF?", 1},
      {"437", 437, u"\u00C7\u2603", 2, 20, nullptr, 2, "\x80?", 1},
      {"866", 866, u"\u0416\u0451\u2603", 3, 20, nullptr, 3, "\x86\xF1?", 1},
      {"20866 KOI8-R", 20866, u"\u0416\u0401\u0454", 3, 20, nullptr, 3, "\xF6\xB3?", 1},
      {"21866 KOI8-U", 21866, u"\u0454\u040E\u2603", 3, 20, nullptr, 3, "\xA4\xBE?", 1},
      {"10000 Mac Roman", 10000, u"\u00E9\u2126\u03A9", 3, 20, nullptr, 3, "\x8E\xBD?", 1},
      {"10007 Mac Cyrillic", 10007, u"\u0416\u00A2\u0490", 3, 20, nullptr, 3, "\x86\xA2?", 1},
      {"874", 874, u"\u0E01\u2603", 2, 20, nullptr, 2, "\xA1?", 1},
      // Double-byte pages.
      {"932", 932, u"A\u3042\u30A2\uFF71", -1, 20, nullptr, 7, "A\x82\xA0\x83\x41\xB1\0"s, 0},
      {"932 size query", 932, u"A\u3042\u30A2\uFF71", -1, kSizeQuery, nullptr, 7, "", 0},
      {"932 too small", 932, u"A\u3042\u30A2\uFF71", -1, 3, nullptr, 0, "", 0},
      {"932 pair does not fit", 932, u"A\u3042", 2, 2, nullptr, 0, "", 0},
      {"932 unmappable", 932, u"A\u0410\uAC00", 3, 20, nullptr, 4, "A\x84\x40?", 1},
      {"932 two-byte custom default", 932, u"A\uAC00C", 3, 20, "\x81\x40", 4, "A\x81\x40" "C",
       1},
      {"932 one-byte custom default", 932, u"A\uAC00C", 3, 20, "*", 3, "A*C", 1},
      {"932 lone surrogates", 932, u"\xD800\xDC00", 2, 20, nullptr, 2, "??", 1},
      {"932 user-defined area", 932, u"\uE000", 1, 20, nullptr, 2, "\xF0\x40", 0},
      {"936", 936, u"\u4F60\u597D\u20AC\uE000", 4, 20, nullptr, 7, "\xC4\xE3\xBA\xC3\x80\xAA\xA1",
       0},
      {"936 unmappable", 936, u"A\uAC00", -1, 20, nullptr, 3, "A?\0"s, 1},
      {"949", 949, u"\uD55C\uAC00\uE000", 3, 20, nullptr, 6, "\xC7\xD1\xB0\xA1\xC9\xA1", 0},
      {"950", 950, u"\u4E2D\uE000\u0E01", 3, 20, nullptr, 5, "\xA4\xA4\xFA\x40?", 1},
      {"950 doubly defined box drawing", 950, u"\u2550\u255E", 2, 20, nullptr, 4,
       "\xF9\xF9\xF9\xE9", 0},
      // UTF-8: a lone surrogate becomes U+FFFD; a default character is not used.
      {"65001", 65001, u"A\u00E9\u20AC\xD83D\xDE00", -1, 20, nullptr, 11,
       "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0"s, -1},
      {"65001 lone high surrogate", 65001, u"A\xD800", -1, 20, nullptr, 5, "A\xEF\xBF\xBD\0"s,
       -1},
      {"65001 lone surrogate sets the flag", 65001, u"A\xD800", -1, 20, nullptr, 5,
       "A\xEF\xBF\xBD\0"s, 1},
      {"65001 no lone surrogate clears the flag", 65001, u"AB", 2, 20, nullptr, 2, "AB", 0},
      {"65001 reversed pair", 65001, u"\xDE00\xD83D", 2, 20, nullptr, 6,
       "\xEF\xBF\xBD\xEF\xBF\xBD", -1},
      {"65001 default character ignored", 65001, u"\xDC00" "A", 2, 20, "*", 4, "\xEF\xBF\xBD" "A",
       -1},
      {"65001 too small for four bytes", 65001, u"\xD83D\xDE00", 2, 3, nullptr, 0, "", -1},
  };
  return cases;
}

// Gives two digits and a space for each byte, so 93 FA becomes "93 FA ". Texts with zeros or
// unprintable bytes can then be compared whole and read in a failure message. Wide units appear in
// memory order, low byte first on a little-endian machine.
std::string Hex(const void* data, size_t bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep the shifted value between 0 and 15; a negative char would index before the
  // digits.
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) {
    // For 0xFA the shift gives 15, the digit F, and the mask in the next line gives 10, the digit
    // A.
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
    out += ' ';
  }
  return out;
}

// Runs each row through three checks: the result, the units beyond the destination, and the units
// written. The ASSERT checks end the whole test at the first bad row, while the EXPECT checks let
// the later rows run.
TEST(CodePageConformance, MultiByteToWideChar) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(std::string(c.name) + " (code page " + std::to_string(c.codePage) + ")");
    // Larger than any destinationSize in the table, whose greatest is 20, so at least 44 units
    // stay behind the destination to show an overrun.
    constexpr int kBuffer = 64;
    char16_t buffer[kBuffer];
    std::fill(buffer, buffer + kBuffer, kWideSentinel);
    const bool query = c.destinationSize == kSizeQuery;
    // The buffer is filled even when it is not passed, so the check below covers these rows too
    // and expects all of it unchanged.
    char16_t* destination = (query || c.nullDestination) ? nullptr : buffer;
    const int result = platform::MultiByteToWideChar(
        c.codePage, 0, c.nullSource ? nullptr : c.source.c_str(), c.sourceLength, destination,
        c.destinationSize);
    // Does not stop at a wrong result, so the buffer is still checked for an overrun.
    EXPECT_EQ(result, c.expected);
    // Nothing is written beyond the destination's size.
    const int limit = c.destinationSize > 0 && destination != nullptr ? c.destinationSize : 0;
    // With a size of 3, units 3 to 63 must be untouched. With a null destination or a negative
    // size the limit is 0 and the whole buffer is checked. Units inside the size are left out, so
    // a failing call may have written part of its text there.
    for (int i = limit; i < kBuffer; ++i) {
      ASSERT_EQ(buffer[i], kWideSentinel) << "unit " << i << " written";
    }
    // Failed calls and size queries have no output to compare.
    if (c.expected > 0 && destination != nullptr) {
      // Checks the table itself: u"ABC\0" without the s suffix would hold 3 units instead of 4,
      // and the comparison below, which goes by the output's size, would miss the terminator.
      ASSERT_EQ(c.output.size(), static_cast<size_t>(c.expected)) << "bad row";
      // Hex counts bytes and a char16_t takes two, hence the factor.
      EXPECT_EQ(Hex(buffer, c.output.size() * 2), Hex(c.output.data(), c.output.size() * 2));
    }
  }
}

// Follows the same steps as the decoding test and also checks the flag for a used default
// character.
TEST(CodePageConformance, WideCharToMultiByte) {
  for (const EncodeCase& c : EncodeCases()) {
    SCOPED_TRACE(std::string(c.name) + " (code page " + std::to_string(c.codePage) + ")");
    constexpr int kBuffer = 64;
    char buffer[kBuffer];
    // memset stores the low byte of its argument, 0xEE, which read back as char equals the
    // sentinel.
    std::memset(buffer, kNarrowSentinel, sizeof buffer);
    const bool query = c.destinationSize == kSizeQuery;
    char* destination = (query || c.nullDestination) ? nullptr : buffer;
    // Neither 0 nor 1, so a row that expects 0 fails when the function leaves the flag alone
    // instead of clearing it.
    int used = 77;
    const int result = platform::WideCharToMultiByte(
        c.codePage, 0, c.nullSource ? nullptr : c.source.c_str(), c.sourceLength, destination,
        c.destinationSize, c.defaultChar, c.usedDefault >= 0 ? &used : nullptr);
    EXPECT_EQ(result, c.expected);
    // Checked whatever the result was, so failing calls must set or clear the flag as well.
    if (c.usedDefault >= 0) {
      EXPECT_EQ(used, c.usedDefault);
    }
    // 0 when no buffer was passed or the size is negative, so that every byte must still hold the
    // sentinel.
    const int limit = c.destinationSize > 0 && destination != nullptr ? c.destinationSize : 0;
    for (int i = limit; i < kBuffer; ++i) {
      ASSERT_EQ(buffer[i], kNarrowSentinel) << "byte " << i << " written";
    }
    // The expected output is compared only when the call should succeed and had somewhere to
    // write.
    if (c.expected > 0 && destination != nullptr) {
      // A row whose literal lost a zero byte is reported here as a mistake in the table, not in
      // the conversion.
      ASSERT_EQ(c.output.size(), static_cast<size_t>(c.expected)) << "bad row";
      EXPECT_EQ(Hex(buffer, c.output.size()), Hex(c.output.data(), c.output.size()));
    }
  }
}

// Every byte of a single-byte page and back: the round trip gives the byte
// again (the pages define all 256 bytes), on both builds.
TEST(CodePageConformance, SingleBytePagesRoundTripEveryByte) {
  // Only pages that give each byte a character of its own can be listed. 20127 cannot: it clears
  // the high bit, so C1 and 41 both decode to A and C1 would come back as 41.
  const uint32_t pages[] = {437,   850,   874,   1250,  1251,  1252,  1253,  1254,  1255,
                            1256,  1257,  1258,  28591, 28592, 28593, 28594, 28595, 28596,
                            28597, 28598, 28599, 28603, 28605};
  for (uint32_t page : pages) {
    SCOPED_TRACE("code page " + std::to_string(page));
    char bytes[256];
    // Byte 0 is included, which is why both calls below pass a length of 256: with -1 the text
    // would end at this first byte.
    for (int b = 0; b < 256; ++b) {
      bytes[b] = static_cast<char>(b);
    }
    char16_t wide[256];
    // A result of 256 means one unit for each byte. It is asserted because the call back reads all
    // 256 units.
    ASSERT_EQ(platform::MultiByteToWideChar(page, 0, bytes, 256, wide, 256), 256);
    char back[256];
    // Starts at a value the function does not give, so the 0 expected below must have been written
    // by the call.
    int used = 77;
    // The flag must stay 0: a unit without a byte in the page would come back as the default
    // character, and the flag tells that apart from a genuine question mark.
    ASSERT_EQ(platform::WideCharToMultiByte(page, 0, wide, 256, back, 256, nullptr, &used), 256);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(Hex(back, 256), Hex(bytes, 256));
  }
}

// Texts of runs of ASCII bytes around one other character, of every length up
// to 40 and with the character at every place: each converts to the ASCII
// units and the character's own units, and a destination one unit too small
// fails without a unit written beyond it, on every kind of page.
TEST(CodePageConformance, AsciiRunsAroundOtherCharacters) {
  // A page and the bytes of one non-ASCII character in it.
  struct Page {
    uint32_t codePage;
    std::string character;
  };
  // The characters take one, two or three bytes, so the ASCII run is broken by sequences of
  // different lengths.
  const Page pages[] = {{1252, "\xE9"}, {1251, "\xC0"}, {437, "\x82"},
                        {932, "\x82\xA0"}, {936, "\xC4\xE3"}, {65001, "\xE2\x82\xAC"}};
  for (const Page& page : pages) {
    char16_t own[4];
    // The character is first converted alone, by the function under test, and its units are used
    // to build the expected texts. This test therefore checks how runs are joined; the tables
    // check the values. The counted length keeps a terminator out of own.
    const int ownUnits = platform::MultiByteToWideChar(
        page.codePage, 0, page.character.data(), static_cast<int>(page.character.size()), own, 4);
    // With a result of 0 there would be no units to expect, so the test stops here.
    ASSERT_GT(ownUnits, 0) << page.codePage;
    for (size_t length = 0; length <= 40; ++length) {
      // When at equals length the loop below never reaches it, so that round has ASCII alone. For
      // length 3 the character comes before byte 0, 1 or 2, and the fourth round leaves it out.
      for (size_t at = 0; at <= length; ++at) {
        SCOPED_TRACE("code page " + std::to_string(page.codePage) + ", " +
                     std::to_string(length) + " ASCII bytes, the other character after " +
                     std::to_string(at) + (at == length ? " (none)" : ""));
        std::string text;
        std::u16string expected;
        for (size_t i = 0; i < length; ++i) {
          // The character goes in before ASCII byte i, so at least one ASCII byte follows it.
          if (i == at) {
            text += page.character;
            expected.append(own, static_cast<size_t>(ownUnits));
          }
          // Stays between 32 and 126, the printable ASCII range, so no zero ends the text early.
          // The values run 32, 39, 46 and so on, wrapping from 123 at i = 13 to 35 at i = 14. 7
          // and 95 share no factor, so the 40 bytes all differ and a lost or swapped unit shows.
          const char c = static_cast<char>(' ' + (i * 7) % 95);
          text += c;
          // ASCII bytes have the same value as a UTF-16 unit in all the pages listed.
          expected += static_cast<char16_t>(c);
        }
        // The length of -1 passed below converts the terminator too, so it belongs to the expected
        // units.
        expected += u'\0';
        // At most 40 ASCII units, the 4 that own can hold and the terminator, 45 in all, which
        // leaves room behind the destination in the 64 units.
        const int size = static_cast<int>(expected.size());
        char16_t buffer[64];
        std::fill(buffer, buffer + 64, kWideSentinel);
        // The destination fits exactly, so a function that asks for spare room fails here.
        ASSERT_EQ(platform::MultiByteToWideChar(page.codePage, 0, text.c_str(), -1, buffer, size),
                  size);
        EXPECT_EQ(Hex(buffer, expected.size() * 2), Hex(expected.data(), expected.size() * 2));
        // Only the empty text has size 1, its terminator; the smaller call would then return the
        // needed size instead of failing.
        if (size == 1) continue;  // a size of 0 would be a size query
        // Clears what the first call wrote. Without this, unit size - 1 would still hold the
        // terminator and the check below would fail.
        std::fill(buffer, buffer + 64, kWideSentinel);
        // Everything but the terminator would fit, and the call must still return 0 and not a
        // shortened count.
        EXPECT_EQ(
            platform::MultiByteToWideChar(page.codePage, 0, text.c_str(), -1, buffer, size - 1), 0);
        // Begins at the first unit outside the smaller destination, where the terminator would
        // have gone; the units before it may hold a partial result.
        for (int i = size - 1; i < 64; ++i) ASSERT_EQ(buffer[i], kWideSentinel) << "unit " << i;
      }
    }
  }
}

}  // namespace
