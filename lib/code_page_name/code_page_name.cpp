/*
 * Finds the Windows code page number for a name typed by a user. The text is trimmed and tried in
 * three steps, and the first that fits decides: a plain decimal number, a label of the table, then
 * "cp" or "windows" followed by a number. Names are compared in a folded form, without case and
 * separators, which is applied to the input and to the labels alike. The order matters, because
 * some labels look like a prefix and a number but mean another code page. No state is kept between
 * calls.
 */
#include "code_page_name/code_page_name.h"

#include <string>

#include "common/ascii.h"

namespace code_page_name {

namespace {

struct Label {
  const char* pName;
  // 16 bits hold the largest number listed, 65001; the lookup widens it to 32 bits on return.
  uint16_t codePage;
};

// The WHATWG Encoding Standard's labels of the encodings that have a Windows
// code page, and iconv's (glibc) names of them, by code page. A spelling that
// differs from one here only in the characters not compared, or that is "cp"
// or "windows-" and the number, is not listed again.
constexpr Label kLabels[] = {
    {"ibm437", 437}, {"cspc8codepage437", 437},
    {"ibm850", 850}, {"cspc850multilingual", 850},
    {"csibm866", 866}, {"ibm866", 866},
    {"dos-874", 874}, {"iso-8859-11", 874}, {"tis-620", 874}, {"ibm874", 874}, {"tis620-0", 874},
    {"iso-ir-166", 874},
    {"csshiftjis", 932}, {"ms932", 932}, {"ms_kanji", 932}, {"shift-jis", 932}, {"sjis", 932},
    {"windows-31j", 932}, {"x-sjis", 932}, {"cswindows31j", 932}, {"sjis-open", 932},
    {"sjis-win", 932},
    {"chinese", 936}, {"csgb2312", 936}, {"csiso58gb231280", 936}, {"gb2312", 936},
    {"gb_2312-80", 936}, {"gbk", 936}, {"iso-ir-58", 936}, {"x-gbk", 936}, {"euc-cn", 936},
    {"cn-gb", 936}, {"ms936", 936},
    {"cseuckr", 949}, {"csksc56011987", 949}, {"euc-kr", 949}, {"iso-ir-149", 949},
    {"korean", 949}, {"ks_c_5601-1987", 949}, {"ks_c_5601-1989", 949}, {"ksc5601", 949},
    {"uhc", 949}, {"mscp949", 949},
    {"big5", 950}, {"big5-hkscs", 950}, {"cn-big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"big-five", 950},
    {"x-cp1250", 1250}, {"ms-ee", 1250},
    {"x-cp1251", 1251}, {"ms-cyrl", 1251},
    {"ansi_x3.4-1968", 1252}, {"ascii", 1252}, {"cp819", 1252}, {"csisolatin1", 1252},
    {"ibm819", 1252}, {"iso-8859-1", 1252}, {"iso-ir-100", 1252}, {"iso_8859-1:1987", 1252},
    {"l1", 1252}, {"latin1", 1252}, {"us-ascii", 1252}, {"x-cp1252", 1252}, {"ms-ansi", 1252},
    {"8859_1", 1252},
    {"x-cp1253", 1253}, {"ms-greek", 1253},
    {"csisolatin5", 1254}, {"iso-8859-9", 1254}, {"iso-ir-148", 1254}, {"iso_8859-9:1989", 1254},
    {"l5", 1254}, {"latin5", 1254}, {"x-cp1254", 1254}, {"ms-turk", 1254}, {"8859_9", 1254},
    {"x-cp1255", 1255}, {"ms-hebr", 1255},
    {"x-cp1256", 1256}, {"ms-arab", 1256},
    {"x-cp1257", 1257}, {"winbaltrim", 1257},
    {"x-cp1258", 1258},
    {"csmacintosh", 10000}, {"mac", 10000}, {"macintosh", 10000}, {"x-mac-roman", 10000},
    {"x-mac-cyrillic", 10007}, {"x-mac-ukrainian", 10007}, {"mac-cyrillic", 10007},
    {"ms-mac-cyrillic", 10007},
    {"iso646-us", 20127}, {"us", 20127},
    {"cskoi8r", 20866}, {"koi", 20866}, {"koi8", 20866}, {"koi8-r", 20866},
    {"cseucpkdfmtjapanese", 20932}, {"euc-jp", 20932}, {"x-euc-jp", 20932}, {"ujis", 20932},
    {"koi8-ru", 21866}, {"koi8-u", 21866},
    {"csisolatin2", 28592}, {"iso-8859-2", 28592}, {"iso-ir-101", 28592},
    {"iso_8859-2:1987", 28592}, {"l2", 28592}, {"latin2", 28592}, {"8859_2", 28592},
    {"csisolatin3", 28593}, {"iso-8859-3", 28593}, {"iso-ir-109", 28593},
    {"iso_8859-3:1988", 28593}, {"l3", 28593}, {"latin3", 28593}, {"8859_3", 28593},
    {"csisolatin4", 28594}, {"iso-8859-4", 28594}, {"iso-ir-110", 28594},
    {"iso_8859-4:1988", 28594}, {"l4", 28594}, {"latin4", 28594}, {"8859_4", 28594},
    {"csisolatincyrillic", 28595}, {"cyrillic", 28595}, {"iso-8859-5", 28595},
    {"iso-ir-144", 28595}, {"iso_8859-5:1988", 28595}, {"8859_5", 28595},
    {"arabic", 28596}, {"asmo-708", 28596}, {"csiso88596e", 28596}, {"csiso88596i", 28596},
    {"csisolatinarabic", 28596}, {"ecma-114", 28596}, {"iso-8859-6", 28596},
    {"iso-8859-6-e", 28596}, {"iso-8859-6-i", 28596}, {"iso-ir-127", 28596},
    {"iso_8859-6:1987", 28596}, {"8859_6", 28596},
    {"csisolatingreek", 28597}, {"ecma-118", 28597}, {"elot_928", 28597}, {"greek", 28597},
    {"greek8", 28597}, {"iso-8859-7", 28597}, {"iso-ir-126", 28597}, {"iso_8859-7:1987", 28597},
    {"sun_eu_greek", 28597}, {"8859_7", 28597},
    {"csiso88598e", 28598}, {"csisolatinhebrew", 28598}, {"hebrew", 28598}, {"iso-8859-8", 28598},
    {"iso-8859-8-e", 28598}, {"iso-ir-138", 28598}, {"iso_8859-8:1988", 28598}, {"visual", 28598},
    {"8859_8", 28598},
    {"iso-8859-13", 28603}, {"baltic", 28603}, {"iso-ir-179", 28603}, {"l7", 28603},
    {"latin7", 28603},
    {"csisolatin9", 28605}, {"iso-8859-15", 28605}, {"l9", 28605}, {"latin-9", 28605},
    {"iso-ir-203", 28605}, {"iso_8859-15:1998", 28605},
    {"csiso88598i", 38598}, {"iso-8859-8-i", 38598}, {"logical", 38598},
    {"gb18030", 54936},
    {"unicode-1-1-utf-8", 65001}, {"unicode20utf8", 65001}, {"utf-8", 65001},
    {"x-unicode20utf8", 65001},
};

// The separators that folding drops. Blanks at the ends are trimmed before, so the space and tab
// here matter for those inside a name, as in "shift jis".
bool IsIgnored(char c) { return c == '-' || c == '_' || c == '.' || c == ':' || c == ' ' || c == '\t'; }

// Lower-case letters without the characters that are not compared.
std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) {
    // Dropped wherever they stand, not just between words: "ISO_8859-1:1987" becomes
    // "iso885911987". A text of separators alone folds to an empty string, which equals no folded
    // label.
    if (IsIgnored(c)) continue;
    folded += ascii::ToLower(c);
  }
  return folded;
}

// A code page number 0 to 65535 in decimal digits only.
std::optional<uint32_t> Number(std::string_view digits) {
  // Five digits are enough for 65535 and keep the sum below at 99999 or less, so it cannot
  // overflow. Leading zeros count as digits: "00437" is 437, but "000437" is refused.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    // One other character refuses the whole text, so signs, inner blanks and hexadecimal forms are
    // no numbers.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  // Five digits can still be too large: "65535" passes and "65536" does not.
  if (value > 0xFFFF) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> CodePageFromName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  const size_t last = name.find_last_not_of(" \t");
  // For empty or blank text first is npos, and substr would throw for it; an empty view goes on
  // instead and ends as no match.
  const std::string_view trimmed =
      first == std::string_view::npos ? std::string_view() : name.substr(first, last - first + 1);
  // Tests whether there is a number, not its value, so "0" is returned as code page 0. The text is
  // not folded yet: "12-51" is no number, while "88591" is too large for one and goes on to match
  // the label "8859_1".
  if (const auto number = Number(trimmed)) return number;
  const std::string folded = Folded(trimmed);
  for (const Label& label : kLabels) {
    // Labels are folded here at each call, so the table can keep their published spellings. The
    // first match wins, so a label listed twice would give its earlier code page.
    if (Folded(label.pName) == folded) return label.codePage;
  }
  // Tried after the table, so that "cp819" gives its listed 1252 and not 819. The prefixes are in
  // folded form: "windows-" with its hyphen would match nothing. "Windows-1251" arrives as
  // "windows1251" and leaves "1251".
  for (std::string_view prefix : {"cp", "windows"}) {
    // Something must follow the prefix, so "cp" alone is no match.
    if (folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0) {
      const auto number = Number(std::string_view(folded).substr(prefix.size()));
      // Code page 0 can be asked for by the plain number only; "cp0" ends with no result.
      if (number && *number != 0) return number;
    }
  }
  return std::nullopt;
}

}  // namespace code_page_name
