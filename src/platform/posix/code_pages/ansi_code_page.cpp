/*
 * Works out the ANSI and OEM code pages that stand in for the system's own, starting from a POSIX
 * locale name. The name is turned into a lower-case Windows locale name and looked up by binary
 * search in sorted constant tables; a name that is not found falls back to 1252 for ANSI and 437
 * for OEM. The OEM page is derived from the ANSI page, with the name consulted again only where
 * one ANSI page has two OEM counterparts. The process-wide getters do this once for the LC_CTYPE
 * locale and keep the answer, so later changes to the locale settings have no effect on them.
 */
#include "platform/posix/code_pages/ansi_code_page.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/ascii.h"
#include "platform/posix/internal/locale_env.h"

namespace platform::posix {

namespace {

// One row of the ANSI table. Rows are found by binary search, so a new row must go in at its
// sorted place; a misplaced one can make itself or its neighbours unfindable, and the lookup would
// then silently answer 1252.
struct LocaleCodePage {
  // Compared byte for byte with a lower-cased name, so a capital letter here would never match.
  // The order is that of strcmp: '-' sorts before letters, which puts "mn-mong-mn" ahead of "mni".
  const char* name;  // Windows locale name in lower case: language[-script][-territory]
  // Sixteen bits are enough, as the largest page used, 65001, is below 65536.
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

// The locales whose ANSI code page is 1252 and whose OEM code page is 850,
// sorted by name (as the platform's own locale data gives them); the other
// 1252 locales, en-US among them, and the fallback locale have 437.
constexpr const char* kOem850Locales[] = {
    "af", "af-na", "af-za", "arn", "arn-cl", "bin", "bin-ng", "br", "br-fr", "ca", "ca-ad", "ca-es",
    "ca-es-valencia", "ca-fr", "ca-it", "co", "co-fr", "cy", "cy-gb", "da", "da-dk", "da-gl", "de",
    "de-at", "de-be", "de-ch", "de-de", "de-de_phoneb", "de-li", "de-lu", "dsb", "dsb-de", "en-001",
    "en-029", "en-ag", "en-ai", "en-as", "en-au", "en-bb", "en-be", "en-bm", "en-bs", "en-bw",
    "en-bz", "en-ca", "en-cc", "en-ck", "en-cm", "en-cx", "en-dg", "en-dm", "en-er", "en-fj",
    "en-fk", "en-fm", "en-gb", "en-gd", "en-gg", "en-gh", "en-gi", "en-gm", "en-gu", "en-gy",
    "en-hk", "en-id", "en-ie", "en-im", "en-io", "en-je", "en-jm", "en-ke", "en-ki", "en-kn",
    "en-ky", "en-lc", "en-lr", "en-ls", "en-mg", "en-mh", "en-mo", "en-mp", "en-ms", "en-mt",
    "en-mu", "en-mw", "en-na", "en-nf", "en-ng", "en-nr", "en-nu", "en-nz", "en-pg", "en-pk",
    "en-pn", "en-pr", "en-pw", "en-rw", "en-sb", "en-sc", "en-sd", "en-sh", "en-sl", "en-ss",
    "en-sx", "en-sz", "en-tc", "en-tk", "en-to", "en-tt", "en-tv", "en-tz", "en-ug", "en-um",
    "en-vc", "en-vg", "en-vi", "en-vu", "en-ws", "en-zm", "es", "es-419", "es-ar", "es-bo", "es-cl",
    "es-co", "es-cr", "es-cu", "es-do", "es-ea", "es-ec", "es-es", "es-es_tradnl", "es-gq", "es-gt",
    "es-hn", "es-ic", "es-mx", "es-ni", "es-pa", "es-pe", "es-ph", "es-pr", "es-py", "es-sv",
    "es-us", "es-uy", "es-ve", "eu", "eu-es", "ff", "ff-latn", "ff-latn-cm", "ff-latn-gn",
    "ff-latn-mr", "ff-latn-ng", "ff-latn-sn", "fi", "fi-fi", "fo", "fo-fo", "fr", "fr-029", "fr-be",
    "fr-bf", "fr-bi", "fr-bj", "fr-bl", "fr-ca", "fr-cd", "fr-cf", "fr-cg", "fr-ch", "fr-ci",
    "fr-cm", "fr-dj", "fr-dz", "fr-fr", "fr-ga", "fr-gf", "fr-gn", "fr-gp", "fr-gq", "fr-ht",
    "fr-km", "fr-lu", "fr-ma", "fr-mc", "fr-mf", "fr-mg", "fr-ml", "fr-mq", "fr-mr", "fr-mu",
    "fr-nc", "fr-ne", "fr-pf", "fr-pm", "fr-re", "fr-rw", "fr-sc", "fr-sn", "fr-sy", "fr-td",
    "fr-tg", "fr-tn", "fr-vu", "fr-wf", "fr-yt", "fy", "fy-nl", "ga", "ga-ie", "gd", "gd-gb", "gl",
    "gl-es", "gn", "gn-py", "gsw", "gsw-ch", "gsw-fr", "gsw-li", "hsb", "hsb-de", "id", "id-id",
    "is", "is-is", "it", "it-ch", "it-it", "it-sm", "jv", "jv-latn", "jv-latn-id", "kl", "kl-gl",
    "kr", "kr-latn", "kr-latn-ng", "lb", "lb-lu", "moh", "moh-ca", "ms", "ms-bn", "ms-id", "ms-my",
    "ms-sg", "nb", "nb-no", "nb-sj", "nl", "nl-aw", "nl-be", "nl-bq", "nl-cw", "nl-nl", "nl-sr",
    "nl-sx", "nn", "nn-no", "no", "nso", "nso-za", "oc", "oc-fr", "pt", "pt-ao", "pt-br", "pt-cv",
    "pt-gw", "pt-mo", "pt-mz", "pt-pt", "pt-st", "pt-tl", "quc", "quc-latn", "quc-latn-gt", "quz",
    "quz-bo", "quz-ec", "quz-pe", "rm", "rm-ch", "se", "se-fi", "se-no", "se-se", "sma", "sma-no",
    "sma-se", "smj", "smj-no", "smj-se", "smn", "smn-fi", "sms", "sms-fi", "sv", "sv-ax", "sv-fi",
    "sv-se", "tn", "tn-bw", "tn-za", "tzm", "tzm-latn", "tzm-latn-dz", "wa", "wa-be", "wo", "wo-sn",
    "xh", "xh-za", "zu", "zu-za",
};

// Longer names are no locale the platform knows.
constexpr size_t kNameMax = 84;

// The Windows locale name of a POSIX locale name, in lower case; none for an
// empty or overlong name.
std::optional<std::string> KnownName(const char* localeName) {
  // The null test must come first, since strlen needs a real string. The limit applies to the name
  // as passed in, before conversion: 83 characters are accepted, 84 are not.
  if (localeName == nullptr || localeName[0] == 0 || std::strlen(localeName) >= kNameMax) {
    return std::nullopt;
  }
  std::string name = WindowsLocaleNameOf(localeName);
  // The tables hold lower-case names and are searched with exact comparison, so "sr-Cyrl-RS" has
  // to become "sr-cyrl-rs" to be found.
  for (char& c : name) c = ascii::ToLower(c);
  return name;
}

// The entry of a table sorted by name (nameOf(entry)), or null.
template <typename Entry, size_t n, typename NameOf>
const Entry* Find(const Entry (&table)[n], const std::string& name, NameOf nameOf) {
  // Gives the first entry not less than the name, which is only a candidate. For "en-us" in the
  // code page table, that is "et", the entry after "en-ae".
  const Entry* found = std::lower_bound(table, table + n, name, [&](const Entry& entry,
                                                                      const std::string& wanted) {
    // The same byte order the tables are sorted in; a comparison that followed a locale's
    // collation could disagree with it and break the search.
    return std::strcmp(nameOf(entry), wanted.c_str()) < 0;
  });
  // The end test guards the dereference: "zu" sorts after the last code page entry, "zh-tw", so
  // the search ends past the table. The equality test then rejects a mere neighbour. The pointer
  // returned refers into the constant table and stays valid.
  return found != table + n && name == nameOf(*found) ? found : nullptr;
}

}  // namespace

uint32_t AnsiCodePageForLocale(const char* localeName) {
  const std::optional<std::string> name = KnownName(localeName);
  // Taken for a null, empty or overlong name; any other name goes through the table and reaches
  // 1252 only by not being found there.
  if (!name) return 1252;  // C, POSIX and unknown names
  const LocaleCodePage* found = Find(kLocaleCodePages, *name, [](const LocaleCodePage& e) { return e.name; });
  return found != nullptr ? found->codePage : 1252;
}

uint32_t OemCodePageForLocale(const char* localeName) {
  // An unusable name already yields 1252 here, so of the cases below only 1252 can be reached
  // without a name.
  const uint32_t ansi = AnsiCodePageForLocale(localeName);
  const std::optional<std::string> name = KnownName(localeName);
  switch (ansi) {
    case 1250: return 852;
    // rfind with position 0 can match only at the start, making it a prefix test: "sr-cyrl",
    // "sr-cyrl-ba" and "sr-cyrl-rs" all give 855, while "ru-ru" and "az-cyrl-az" give 866.
    case 1251: return name && (name->rfind("sr-cyrl", 0) == 0 || name->rfind("bs-cyrl", 0) == 0)
                          ? 855 : 866;
    // The name is tested before it is dereferenced, because a null or empty locale name arrives
    // here without one and must give 437. With a name, "de-de" is in the list and gives 850;
    // "en-us" falls between "en-um" and "en-vc", is not found and gives 437.
    case 1252: return name && Find(kOem850Locales, *name, [](const char* e) { return e; }) != nullptr ? 850 : 437;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    // A page added to the ANSI table without a case of its own also ends up here and serves as its
    // own OEM page.
    default: return ansi;  // 874, 932, 936, 949, 950, 1258, 65001
  }
}

const char* CharacterTypeLocaleName() { return LocaleVariable("LC_CTYPE"); }

// Code page 0 in both conversion functions resolves to this value, so it stays the same for every
// conversion in the process.
uint32_t AnsiCodePage() {
  // Initialised once, thread-safe, on the first call.
  static const uint32_t codePage = AnsiCodePageForLocale(CharacterTypeLocaleName());
  return codePage;
}

uint32_t OemCodePage() {
  // Initialised separately from the ANSI page, at the first call of this function, and fixed from
  // then on.
  static const uint32_t codePage = OemCodePageForLocale(CharacterTypeLocaleName());
  return codePage;
}

}  // namespace platform::posix
