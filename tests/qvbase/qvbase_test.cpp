// QVBase as the module uses it: a shared library, linked at build time and
// loaded with the program, and found again by its exported names at run time.
#include <gtest/gtest.h>

#include <string>

#include "QVBase/QVBase.h"
#include "host/module_loader.h"

namespace {

using namespace std::string_literals;

TEST(QVBase, NullTextGivesEmptyStrings) {
  EXPECT_EQ(mfConvertMBCSToT(nullptr, 1252), u"");
  EXPECT_EQ(mfConvertTToMBCS(nullptr, 1252), "");
}

TEST(QVBase, EmptyText) {
  EXPECT_EQ(mfConvertMBCSToT("", 1252), u"");
  EXPECT_EQ(mfConvertTToMBCS(u"", 1252), "");
}

struct Case {
  const char* name;
  uint32_t codePage;
  std::string narrow;
  std::u16string wide;
};

// Both directions, without the terminator in the result.
TEST(QVBase, ConvertsBothWays) {
  const Case cases[] = {
      {"ASCII", 1252, "Title", u"Title"},
      {"1252", 1252, "Caf\xE9 \x80", u"Caf\u00E9 \u20AC"},
      {"1251", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"932", 932, "\x93\xFA\x96\x7B\xB1", u"\u65E5\u672C\uFF71"},
      {"949", 949, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
      {"65001", 65001, "A\xE2\x82\xAC\xF0\x9F\x98\x80", u"A\u20AC\xD83D\xDE00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mfConvertMBCSToT(c.narrow.c_str(), c.codePage), c.wide);
    EXPECT_EQ(mfConvertTToMBCS(c.wide.c_str(), c.codePage), c.narrow);
  }
}

// Around the length where the conversions switch from the stack buffer to a
// sized result, with characters of one to three bytes.
TEST(QVBase, TextsOfAnyLength) {
  for (size_t n : {1u, 62u, 63u, 64u, 65u, 200u, 5000u}) {
    SCOPED_TRACE(n);
    const std::string latin(n, 'a');
    const std::u16string wideLatin(n, u'a');
    EXPECT_EQ(mfConvertMBCSToT(latin.c_str(), 1252), wideLatin);
    EXPECT_EQ(mfConvertTToMBCS(wideLatin.c_str(), 1252), latin);

    std::string japanese;
    for (size_t i = 0; i < n; ++i) {
      japanese += "\x82\xA0";
    }
    const std::u16string hiragana(n, u'\u3042');
    EXPECT_EQ(mfConvertMBCSToT(japanese.c_str(), 932), hiragana);
    EXPECT_EQ(mfConvertTToMBCS(hiragana.c_str(), 932), japanese);

    std::string euros;
    for (size_t i = 0; i < n; ++i) {
      euros += "\xE2\x82\xAC";
    }
    const std::u16string wideEuros(n, u'\u20AC');
    EXPECT_EQ(mfConvertMBCSToT(euros.c_str(), 65001), wideEuros);
    EXPECT_EQ(mfConvertTToMBCS(wideEuros.c_str(), 65001), euros);
  }
}

// The text ends at its first zero: what follows is not converted.
TEST(QVBase, StopsAtTheTerminator) {
  EXPECT_EQ(mfConvertMBCSToT("AB\0CD", 1252), u"AB");
  EXPECT_EQ(mfConvertTToMBCS(u"AB\0CD", 1252), "AB");
}

TEST(QVBase, UnmappedCharactersBecomeDefaults) {
  EXPECT_EQ(mfConvertTToMBCS(u"A\u0E01\u2603", 1252), "A??");
  EXPECT_EQ(mfConvertMBCSToT("A\x82", 932), u"A\u30FB");
  EXPECT_EQ(mfConvertMBCSToT("\xC0\x80", 65001), u"\uFFFD\uFFFD");
}

TEST(QVBase, UnsupportedCodePageGivesEmptyStrings) {
  EXPECT_EQ(mfConvertMBCSToT("ABC", 99999), u"");
  EXPECT_EQ(mfConvertTToMBCS(u"ABC", 99999), "");
  const std::string longText(300, 'x');
  const std::u16string longWide(300, u'x');
  EXPECT_EQ(mfConvertMBCSToT(longText.c_str(), 99999), u"");
  EXPECT_EQ(mfConvertTToMBCS(longWide.c_str(), 99999), "");
}

// This program runs with LC_ALL=ru_RU.UTF-8 (set by the test run): code page 0
// is then 1251 on both builds, the code page the module converts with.
TEST(QVBase, CodePageZeroIsTheLocales) {
  EXPECT_EQ(mfConvertMBCSToT("\xCF\xF0", 0), u"\u041F\u0440");
  EXPECT_EQ(mfConvertTToMBCS(u"\u041F\u0440", 0), "\xCF\xF0");
}

// The library exports the two functions by their C++ names, as the module
// imports them.
TEST(QVBase, LoadedAsASharedLibrary) {
  CLoadedModule library("QVBase");
  ASSERT_TRUE(library.IsLoaded()) << library.Error();
  auto* toWide = library.Function<std::u16string (*)(const char*, uint32_t)>(
      "_Z16mfConvertMBCSToTB5cxx11PKcj");
  auto* toNarrow = library.Function<std::string (*)(const char16_t*, uint32_t)>(
      "_Z16mfConvertTToMBCSB5cxx11PKDsj");
  ASSERT_NE(toWide, nullptr);
  ASSERT_NE(toNarrow, nullptr);
  EXPECT_EQ(toWide("Caf\xE9", 1252), u"Caf\u00E9");
  EXPECT_EQ(toNarrow(u"Caf\u00E9", 1252), "Caf\xE9");
  EXPECT_EQ(library.Symbol("_Z4Nonev"), nullptr);
}

}  // namespace
