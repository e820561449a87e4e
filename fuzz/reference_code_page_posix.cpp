#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "reference_code_page.h"

namespace reference {

namespace {

// Bytes that Windows' code page 932 defines as characters of their own and
// iconv's CP932 leaves out.
struct Extra {
  uint8_t byte;
  char16_t unit;
};
constexpr Extra kExtras932[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

bool IsLead932(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One character through iconv, from the initial state; nothing when iconv
// refuses it. The descriptors stay open for the process.
std::optional<std::string> Convert(bool toUtf16, const std::string& in) {
  static iconv_t const descriptors[2] = {::iconv_open("CP932", "UTF-16LE"),
                                         ::iconv_open("UTF-16LE", "CP932")};
  iconv_t cd = descriptors[toUtf16 ? 1 : 0];
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "reference: iconv has no CP932\n");
    std::abort();
  }
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[16];
  char* pIn = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* pOut = out;
  size_t outLeft = sizeof out;
  const bool ok = ::iconv(cd, &pIn, &inLeft, &pOut, &outLeft) != static_cast<size_t>(-1) &&
                  ::iconv(cd, nullptr, nullptr, &pOut, &outLeft) != static_cast<size_t>(-1);
  if (!ok || inLeft != 0) return std::nullopt;
  return std::string(out, sizeof out - outLeft);
}

// The unit that the bytes of one 932 character stand for (one byte, or a
// lead byte and its trail byte), or -1 when they stand for none.
int32_t Unit932(const std::string& bytes) {
  if (bytes.size() == 1) {
    for (const Extra& extra : kExtras932) {
      if (extra.byte == static_cast<uint8_t>(bytes[0])) return extra.unit;
    }
  }
  const std::optional<std::string> wide = Convert(true, bytes);
  if (!wide || wide->size() != 2) return -1;
  return static_cast<uint8_t>((*wide)[0]) | static_cast<uint8_t>((*wide)[1]) << 8;
}

// Unit932 of the sequence lead << 8 | trail (or of a single byte), worked
// out once.
int32_t CachedUnit932(uint16_t sequence, const std::string& bytes) {
  static std::vector<int32_t> units(0x10000, -2);
  if (units[sequence] == -2) units[sequence] = Unit932(bytes);
  return units[sequence];
}

std::string NarrowUnit932(char16_t unit) {
  if ((unit & 0xF800) == 0xD800) return "?";
  for (const Extra& extra : kExtras932) {
    if (extra.unit == unit) return std::string(1, static_cast<char>(extra.byte));
  }
  // Only bytes that stand for the unit again: the platform writes no "best
  // fit" stand-in of another character.
  const std::string in{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  const std::optional<std::string> bytes = Convert(false, in);
  if (!bytes || bytes->empty() || Unit932(*bytes) != unit) return "?";
  return *bytes;
}

const std::string& CachedNarrowUnit932(char16_t unit) {
  static std::vector<std::optional<std::string>> narrow(0x10000);
  if (!narrow[unit]) narrow[unit] = NarrowUnit932(unit);
  return *narrow[unit];
}

uint32_t PageOfLocale() {
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr || *locale == 0) locale = "C";
  if (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) return 1252;
  if (std::strncmp(locale, "ja_JP", 5) == 0) return 932;
  std::fprintf(stderr, "reference: no code page known for LC_ALL=%s (C and ja_JP only)\n", locale);
  std::abort();
}

}  // namespace

uint32_t AnsiCodePage() {
  static const uint32_t page = PageOfLocale();
  return page;
}

std::string PlatformNarrowCharacter(const char16_t* units, size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes += CachedNarrowUnit932(units[i]);
  return bytes;
}

std::optional<std::u16string> PlatformWideText(const std::string& bytes) {
  std::u16string text;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const size_t n = IsLead932(lead) ? 2 : 1;
    if (i + n > bytes.size()) return std::nullopt;
    const uint16_t sequence =
        n == 2 ? static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(bytes[i + 1])) : lead;
    const int32_t unit = CachedUnit932(sequence, bytes.substr(i, n));
    if (unit < 0) return std::nullopt;
    text += static_cast<char16_t>(unit);
    i += n;
  }
  return text;
}

}  // namespace reference
