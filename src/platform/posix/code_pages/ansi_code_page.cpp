/*
 * Turns the name of the process's character-type locale into the number of a Windows ANSI code
 * page. AnsiCodePage asks CharacterTypeLocaleName for the name, hands it to AnsiCodePageForLocale,
 * which searches a sorted constant table, and keeps the answer in a function-local static. GetACP
 * and both conversion functions, when given code page 0, take their page from that one value. A
 * name without an entry yields 1252, so the result is never 0 and needs no second resolving.
 */
#include "platform/posix/code_pages/ansi_code_page.h"

#include <cstring>
#include <string>

#include "common/ascii.h"
#include "platform/posix/internal/locale_env.h"

namespace platform::posix {

namespace {

// The search compares names byte by byte, so entries must be lower case and in strcmp order. A
// hyphen sorts before the letters: "ko-kr" comes before "kok". An entry out of order can make
// itself or others unreachable without any error.
struct LocaleCodePage {
  const char* name;  // Windows locale name in lower case: language[-script][-territory]
  // Unsigned 16 bits are enough for the largest value here, 65001, which a signed 16-bit field
  // could not hold.
  uint16_t codePage;
};

// The Windows locales that can be the system locale and whose ANSI code page is
// not 1252, sorted by name; 65001 where the locale has no ANSI code page. A name
// missing here (among them the locales that the platform knows only with a
// script, such as sr-RS or az-AZ, and those without a locale id of their own,
// such as ru-UA) gives the platform's fallback locale, en-US, and so 1252.
constexpr LocaleCodePage kLocaleCodePages[] = {
    {"am", 65001}, {"am-et", 65001}, {"ar", 1256}, {"ar-ae", 1256}, {"ar-bh", 1256},
    {"ar-dz", 1256}, {"ar-eg", 1256}, {"ar-iq", 1256}, {"ar-jo", 1256}, {"ar-kw", 1256},
    {"ar-lb", 1256}, {"ar-ly", 1256}, {"ar-ma", 1256}, {"ar-om", 1256}, {"ar-qa", 1256},
    {"ar-sa", 1256}, {"ar-sy", 1256}, {"ar-tn", 1256}, {"ar-ye", 1256}, {"as", 65001},
    {"as-in", 65001}, {"az", 1254}, {"az-cyrl", 1251}, {"az-cyrl-az", 1251}, {"az-latn", 1254},
    {"az-latn-az", 1254}, {"ba", 1251}, {"ba-ru", 1251}, {"be", 1251}, {"be-by", 1251},
    {"bg", 1251}, {"bg-bg", 1251}, {"bn", 65001}, {"bn-bd", 65001}, {"bn-in", 65001},
    {"bo", 65001}, {"bo-cn", 65001}, {"bs", 1250}, {"bs-cyrl", 1251}, {"bs-cyrl-ba", 1251},
    {"bs-latn", 1250}, {"bs-latn-ba", 1250}, {"chr", 65001}, {"chr-cher", 65001},
    {"chr-cher-us", 65001}, {"chr-us", 65001}, {"ckb", 1256}, {"ckb-iq", 1256}, {"cs", 1250},
    {"cs-cz", 1250}, {"dv", 65001}, {"dv-mv", 65001}, {"dz", 65001}, {"dz-bt", 65001},
    {"el", 1253}, {"el-gr", 1253}, {"en-ae", 65001}, {"et", 1257}, {"et-ee", 1257},
    {"fa", 1256}, {"fa-ir", 1256}, {"gu", 65001}, {"gu-in", 65001}, {"he", 1255},
    {"he-il", 1255}, {"hi", 65001}, {"hi-in", 65001}, {"hr", 1250}, {"hr-ba", 1250},
    {"hr-hr", 1250}, {"hu", 1250}, {"hu-hu", 1250}, {"hy", 65001}, {"hy-am", 65001},
    {"ii", 65001}, {"ii-cn", 65001}, {"iu-cans", 65001}, {"iu-cans-ca", 65001}, {"ja", 932},
    {"ja-jp", 932}, {"ka", 65001}, {"ka-ge", 65001}, {"kk", 65001}, {"kk-cyrl", 65001},
    {"kk-kz", 65001}, {"km", 65001}, {"km-kh", 65001}, {"kn", 65001}, {"kn-in", 65001},
    {"ko", 949}, {"ko-kr", 949}, {"kok", 65001}, {"kok-in", 65001}, {"ks-arab", 65001},
    {"ks-deva", 65001}, {"ks-deva-in", 65001}, {"ku", 1256}, {"ku-arab", 1256},
    {"ku-arab-iq", 1256}, {"ky", 1251}, {"ky-cyrl", 1251}, {"ky-kg", 1251}, {"lo", 65001},
    {"lo-la", 65001}, {"lt", 1257}, {"lt-lt", 1257}, {"lv", 1257}, {"lv-lv", 1257},
    {"mi", 65001}, {"mi-latn", 65001}, {"mi-nz", 65001}, {"mk", 1251}, {"mk-mk", 1251},
    {"ml", 65001}, {"ml-in", 65001}, {"mn", 1251}, {"mn-cyrl", 1251}, {"mn-mn", 1251},
    {"mn-mong", 65001}, {"mn-mong-cn", 65001}, {"mn-mong-mn", 65001}, {"mni", 65001},
    {"mni-in", 65001}, {"mr", 65001}, {"mr-in", 65001}, {"mt", 65001}, {"mt-mt", 65001},
    {"my", 65001}, {"my-mm", 65001}, {"ne", 65001}, {"ne-in", 65001}, {"ne-np", 65001},
    {"om", 65001}, {"om-et", 65001}, {"or", 65001}, {"or-in", 65001}, {"pa", 65001},
    {"pa-arab", 1256}, {"pa-arab-pk", 1256}, {"pa-in", 65001}, {"pl", 1250}, {"pl-pl", 1250},
    {"prs", 1256}, {"prs-af", 1256}, {"ps", 65001}, {"ps-af", 65001}, {"ro", 1250},
    {"ro-md", 1250}, {"ro-ro", 1250}, {"ru", 1251}, {"ru-md", 1251}, {"ru-ru", 1251},
    {"sa", 65001}, {"sa-deva", 65001}, {"sa-in", 65001}, {"sah", 1251}, {"sah-cyrl", 1251},
    {"sah-ru", 1251}, {"sd", 1256}, {"sd-arab", 1256}, {"sd-arab-pk", 1256}, {"sd-deva", 65001},
    {"sd-deva-in", 65001}, {"si", 65001}, {"si-lk", 65001}, {"sk", 1250}, {"sk-sk", 1250},
    {"sl", 1250}, {"sl-si", 1250}, {"so", 65001}, {"so-so", 65001}, {"sq", 1250},
    {"sq-al", 1250}, {"sr", 1250}, {"sr-cyrl", 1251}, {"sr-cyrl-ba", 1251},
    {"sr-cyrl-me", 1251}, {"sr-cyrl-rs", 1251}, {"sr-latn", 1250}, {"sr-latn-ba", 1250},
    {"sr-latn-me", 1250}, {"sr-latn-rs", 1250}, {"st", 65001}, {"st-za", 65001}, {"syr", 65001},
    {"syr-sy", 65001}, {"ta", 65001}, {"ta-in", 65001}, {"ta-lk", 65001}, {"te", 65001},
    {"te-in", 65001}, {"tg", 1251}, {"tg-cyrl", 1251}, {"tg-cyrl-tj", 1251}, {"tg-tj", 1251},
    {"th", 874}, {"th-th", 874}, {"ti", 65001}, {"ti-er", 65001}, {"ti-et", 65001},
    {"tk", 1250}, {"tk-latn", 1250}, {"tk-tm", 1250}, {"tr", 1254}, {"tr-tr", 1254},
    {"ts", 65001}, {"ts-za", 65001}, {"tt", 1251}, {"tt-cyrl", 1251}, {"tt-ru", 1251},
    {"ug", 1256}, {"ug-cn", 1256}, {"uk", 1251}, {"uk-ua", 1251}, {"ur", 1256}, {"ur-in", 1256},
    {"ur-pk", 1256}, {"uz", 1254}, {"uz-cyrl", 1251}, {"uz-cyrl-uz", 1251}, {"uz-latn", 1254},
    {"uz-latn-uz", 1254}, {"ve", 65001}, {"ve-za", 65001}, {"vi", 1258}, {"vi-vn", 1258},
    {"yi", 65001}, {"yi-001", 65001}, {"zh", 936}, {"zh-cn", 936}, {"zh-hans", 936},
    {"zh-hant", 950}, {"zh-hk", 950}, {"zh-mo", 950}, {"zh-sg", 936}, {"zh-tw", 950},
};

// Longer names are no locale the platform knows.
constexpr size_t kNameMax = 84;

}  // namespace

// Maps one locale name to its code page without touching the cached value. Only a whole-name match
// counts, with no retreat to the bare language: "en-ae" gives 65001, while "en-us" has no entry
// and gives 1252.
uint32_t AnsiCodePageForLocale(const char* localeName) {
  if (localeName == nullptr || localeName[0] == 0) {
    return 1252;
  }
  // The length is that of the name as passed in, before conversion, so 83 characters still go on
  // to the search and 84 do not.
  if (std::strlen(localeName) >= kNameMax) {
    return 1252;
  }
  std::string name = WindowsLocaleNameOf(localeName);
  // Without this step a capital letter in the territory would miss its entry: "ja-JP" must become
  // "ja-jp" to find 932.
  for (char& c : name) c = ascii::ToLower(c);
  size_t low = 0;
  size_t high = sizeof kLocaleCodePages / sizeof kLocaleCodePages[0];
  // The candidates are the half-open range from low up to but not including high. Every pass
  // returns or shrinks it, so the loop ends with low equal to high when the name is absent.
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const int order = std::strcmp(kLocaleCodePages[mid].name, name.c_str());
    if (order == 0) {
      return kLocaleCodePages[mid].codePage;
    }
    // A negative order means the entry at mid sorts before the name, so mid itself is ruled out
    // too.
    if (order < 0) {
      low = mid + 1;
    } else {
      // high is exclusive, so setting it to mid already drops the entry just compared.
      high = mid;
    }
  }
  return 1252;  // C, POSIX and unknown names
}

// A null or empty result needs no check here, because AnsiCodePageForLocale answers both with
// 1252.
const char* CharacterTypeLocaleName() { return LocaleVariable("LC_CTYPE"); }

uint32_t AnsiCodePage() {
  // Initialised once, thread-safe, on the first call.
  static const uint32_t codePage = AnsiCodePageForLocale(CharacterTypeLocaleName());
  // A later change of the locale variable has no effect on this value, so code page 0 keeps one
  // meaning for all conversions until the process ends.
  return codePage;
}

}  // namespace platform::posix
