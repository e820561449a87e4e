/*
 * Checks the lookup that turns the name or number of a code page into a Windows code page number.
 * One table drives it: each row pairs a spelling with the number expected back, or with
 * std::nullopt where the lookup must refuse it. The loop compares the two as optionals, so a
 * refusal and a wrong number both fail the row. Rows share no state, so their order does not
 * matter.
 */
#include "code_page_name/code_page_name.h"

#include <gtest/gtest.h>

namespace {

struct NameRow {
  const char* name;
  // Empty means refused, which is not the same as 0: "0" must give the number 0, while "cp0" must
  // give no value at all.
  std::optional<uint32_t> codePage;
};

TEST(CodePageName, NumbersAndNames) {
  const NameRow rows[] = {
      // Numbers.
      {"1251", 1251}, {"0", 0}, {"65001", 65001}, {"00932", 932}, {"65535", 65535},
      {"65536", std::nullopt}, {"-1251", std::nullopt}, {"+1251", std::nullopt}, {"12 51", std::nullopt}, {" 1251 ", 1251},
      {"", std::nullopt}, {"0x4E3", std::nullopt},
      // "cp" or "windows-" and a number.
      {"cp1251", 1251}, {"CP1251", 1251}, {"windows-1251", 1251}, {"Windows_1250", 1250},
      {"cp-1253", 1253}, {"cp20866", 20866}, {"cp", std::nullopt}, {"cp0", std::nullopt},
      {"windows-", std::nullopt}, {"cp1251x", std::nullopt},
      // Names of the code pages, as iconv and WHATWG spell them.
      {"koi8-r", 20866}, {"KOI8R", 20866}, {"koi8-u", 21866}, {"koi8-ru", 21866},
      {"shift_jis", 932}, {"Shift-JIS", 932}, {"SJIS", 932}, {"windows-31j", 932},
      {"ms_kanji", 932}, {"gbk", 936}, {"GB2312", 936}, {"euc-cn", 936}, {"cp936", 936},
      {"big5", 950}, {"Big5-HKSCS", 950}, {"big-five", 950}, {"euc-kr", 949}, {"uhc", 949},
      {"ks_c_5601-1987", 949}, {"ibm866", 866}, {"cp866", 866}, {"866", 866},
      {"macintosh", 10000}, {"mac", 10000}, {"x-mac-cyrillic", 10007}, {"mac-cyrillic", 10007},
      {"utf-8", 65001}, {"UTF8", 65001}, {"iso-8859-5", 28595}, {"ISO8859-7", 28597},
      {"iso_8859-15", 28605}, {"latin2", 28592}, {"euc-jp", 20932}, {"gb18030", 54936},
      {"  koi8-r ", 20866}, {"x-cp1251", 1251}, {"ms-cyrl", 1251},
      // Where the lists differ, WHATWG's reading.
      {"latin1", 1252}, {"iso-8859-1", 1252}, {"ascii", 1252}, {"us-ascii", 1252},
      {"iso-8859-9", 1254}, {"tis-620", 874}, {"iso-8859-11", 874},
      // Neither list, no Windows code page, or no narrow text.
      {"koi9", std::nullopt}, {"latin", std::nullopt}, {"iso-8859-10", std::nullopt},
      {"iso-8859-16", std::nullopt}, {"utf-16le", std::nullopt}, {"iso-2022-jp", std::nullopt},
      {"auto", std::nullopt}, {"shift_jis2", std::nullopt},
  };
  for (const NameRow& row : rows) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what ties a failure to its
    // spelling.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(code_page_name::CodePageFromName(row.name), row.codePage);
  }
}

}  // namespace
