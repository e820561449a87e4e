// The text helpers: UTF-8 <-> UTF-16 with their handling of ill-formed text,
// ASCII case and decimal numbers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/ascii.h"
#include "common/utf.h"

namespace {

// Each row drives the lenient conversion, the validity check and the strict conversion, so one
// flag is the expected result of the last two and they cannot drift apart.
TEST(Utf, Utf8ToUtf16) {
  const struct {
    const char* label;
    std::string utf8;
    std::u16string utf16;  // ill-formed bytes as U+FFFD each
    bool bWellFormed;
  } rows[] = {
      {"empty", "", u"", true},
      {"ASCII", "abc", u"abc", true},
      {"two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", u"\u00E9\u65E5\U0001F3B5",
       true},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"cut", "a\xE6\x97", u"a\uFFFD\uFFFD", false},
      {"lone continuation", "\x80z", u"\uFFFDz", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Replacement goes byte by byte, not once per broken sequence: in "cut", the two bytes left of
    // a three-byte character give two U+FFFD after the "a".
    EXPECT_EQ(utf::Utf8ToUtf16(row.utf8), row.utf16);
    EXPECT_EQ(utf::IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(row.utf8.data()),
                                    row.utf8.size()),
              row.bWellFormed);
    // A non-empty start value shows both outcomes: ill-formed input must leave the output alone,
    // and the "empty" row must still overwrite it with an empty text.
    std::u16string strict = u"untouched";
    EXPECT_EQ(utf::WellFormedUtf8ToUtf16(row.utf8, &strict), row.bWellFormed);
    EXPECT_EQ(strict, row.bWellFormed ? row.utf16 : u"untouched");
  }
}

TEST(Utf, Utf16ToUtf8) {
  const struct {
    const char* label;
    std::u16string utf16;
    std::string utf8;
    bool bLone;  // a lone surrogate was replaced
  } rows[] = {
      {"ASCII", u"abc", "abc", false},
      {"BMP and a pair", u"\u00E9\u65E5\U0001F3B5", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", false},
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b",
       "a\xEF\xBF\xBD" "b", true},
      {"lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDC00),
       "a\xEF\xBF\xBD", true},
      {"reversed pair", std::u16string{char16_t(0xDC00), char16_t(0xD800)},
       "\xEF\xBF\xBD\xEF\xBF\xBD", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(utf::Utf16ToUtf8(row.utf16), row.utf8);
    // Starting from "x" proves that the text is added at the end and does not replace what is
    // there.
    std::string appended = "x";
    utf::AppendUtf8(row.utf16, &appended);
    EXPECT_EQ(appended, "x" + row.utf8);
    // The flag is set up once per row because it must stay set: in the first lone surrogate row,
    // the well-formed "b" comes after the surrogate.
    bool lone = false;
    // The loop has no increment since NextCodePoint moves i itself, by two units for a pair.
    for (size_t i = 0; i < row.utf16.size();) utf::NextCodePoint(row.utf16.data(), row.utf16.size(), &i, &lone);
    EXPECT_EQ(lone, row.bLone);
  }
}

// Unlike Utf16ToUtf8, this form loses nothing, so every row is checked in both directions: 0xD800
// becomes ED A0 80 and comes back as the same unit.
TEST(Utf, Wtf8KeepsLoneSurrogates) {
  const struct {
    const char* label;
    std::u16string utf16;
    std::string wtf8;
  } rows[] = {
      {"plain text is UTF-8", u"a\u00E9\U0001F3B5", "a\xC3\xA9\xF0\x9F\x8E\xB5"},
      {"a lone high surrogate in three bytes", std::u16string(u"a") + char16_t(0xD800),
       "a\xED\xA0\x80"},
      {"a lone low surrogate", std::u16string{char16_t(0xDFFF), u'z'}, "\xED\xBF\xBFz"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(utf::Utf16ToWtf8(row.utf16), row.wtf8);
    EXPECT_EQ(utf::Wtf8ToUtf16(row.wtf8), row.utf16);
  }
  // Kept out of the table because U+FFFD would not encode back to these bytes.
  EXPECT_EQ(utf::Wtf8ToUtf16("\xC0\xAFx"), u"\uFFFD\uFFFDx");  // not WTF-8 either
}

TEST(Ascii, CaseAndNumbers) {
  // "@" and "[" are the neighbours of A and Z, so they catch a range that is one too wide; the
  // bytes of the accented letters must pass unchanged.
  EXPECT_EQ(ascii::Lowered(std::string("MP3 \xC3\x89t\xC3\xA9 Z@[")), "mp3 \xC3\x89t\xC3\xA9 z@[");
  EXPECT_EQ(ascii::Lowered(std::u16string_view(u"\u00C9A")), u"\u00C9a");
  const struct {
    const char* text;
    bool bDecimal;
    // Stricter than bDecimal: 256 is too large, and "0255" is refused although its value fits,
    // while "007" gives 7.
    std::optional<int> byte;
  } rows[] = {
      {"", false, std::nullopt},   {"0", true, 0},          {"007", true, 7},
      {"255", true, 255},          {"256", true, std::nullopt}, {"0255", true, std::nullopt},
      {"-1", false, std::nullopt}, {"1 ", false, std::nullopt}, {"x", false, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ascii::IsDecimal(std::string(row.text)), row.bDecimal);
    EXPECT_EQ(ascii::ByteNumber(row.text), row.byte);
  }
}

}  // namespace
