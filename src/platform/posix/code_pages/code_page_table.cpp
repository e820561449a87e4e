#include "platform/posix/code_pages/code_page_table.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/posix/code_pages/code_page_overrides.h"

namespace platform::posix {

namespace {

struct PageInfo {
  uint32_t codePage;
  const char* iconvName;
  // Lead-byte ranges of a double-byte page (inclusive pairs, 0 0 when unused).
  uint8_t leadRanges[4];
  char16_t unicodeDefault;
  // Bytes 0x80-0xFF stand for the byte with its high bit cleared (US-ASCII).
  bool sevenBit;
};

constexpr PageInfo kPages[] = {
    {437, "IBM437", {0, 0, 0, 0}, u'?', false},
    {850, "IBM850", {0, 0, 0, 0}, u'?', false},
    {866, "IBM866", {0, 0, 0, 0}, u'?', false},
    {874, "CP874", {0, 0, 0, 0}, u'?', false},
    {932, "CP932", {0x81, 0x9F, 0xE0, 0xFC}, u'\u30FB', false},
    {936, "CP936", {0x81, 0xFE, 0, 0}, u'?', false},
    {949, "CP949", {0x81, 0xFE, 0, 0}, u'?', false},
    {950, "CP950", {0x81, 0xFE, 0, 0}, u'?', false},
    {1250, "CP1250", {0, 0, 0, 0}, u'?', false},
    {1251, "CP1251", {0, 0, 0, 0}, u'?', false},
    {1252, "CP1252", {0, 0, 0, 0}, u'?', false},
    {1253, "CP1253", {0, 0, 0, 0}, u'?', false},
    {1254, "CP1254", {0, 0, 0, 0}, u'?', false},
    {1255, "CP1255", {0, 0, 0, 0}, u'?', false},
    {1256, "CP1256", {0, 0, 0, 0}, u'?', false},
    {1257, "CP1257", {0, 0, 0, 0}, u'?', false},
    {1258, "CP1258", {0, 0, 0, 0}, u'?', false},
    {10000, "MACINTOSH", {0, 0, 0, 0}, u'?', false},
    {10007, "MAC-CYRILLIC", {0, 0, 0, 0}, u'?', false},
    {20127, "ASCII", {0, 0, 0, 0}, u'?', true},
    {20866, "KOI8-R", {0, 0, 0, 0}, u'?', false},
    {21866, "KOI8-U", {0, 0, 0, 0}, u'?', false},
    {28591, "ISO-8859-1", {0, 0, 0, 0}, u'?', false},
    {28592, "ISO-8859-2", {0, 0, 0, 0}, u'?', false},
    {28593, "ISO-8859-3", {0, 0, 0, 0}, u'?', false},
    {28594, "ISO-8859-4", {0, 0, 0, 0}, u'?', false},
    {28595, "ISO-8859-5", {0, 0, 0, 0}, u'?', false},
    {28596, "ISO-8859-6", {0, 0, 0, 0}, u'?', false},
    {28597, "ISO-8859-7", {0, 0, 0, 0}, u'?', false},
    {28598, "ISO-8859-8", {0, 0, 0, 0}, u'?', false},
    {28599, "ISO-8859-9", {0, 0, 0, 0}, u'?', false},
    {28603, "ISO-8859-13", {0, 0, 0, 0}, u'?', false},
    {28605, "ISO-8859-15", {0, 0, 0, 0}, u'?', false},
};
constexpr size_t kPageCount = sizeof kPages / sizeof kPages[0];

// Built tables, one per entry of kPages, each on first use; freed when the
// library is unloaded (or the process ends).
struct BuiltTables {
  ~BuiltTables() {
    for (auto& table : tables) delete table.load();
  }
  std::once_flag built[kPageCount];
  std::atomic<const CodePageTable*> tables[kPageCount];
  // The table found last: a program converts in one or two pages, so most
  // lookups end here without a walk through kPages.
  std::atomic<const CodePageTable*> lastFound{nullptr};
};
BuiltTables g_built;

// One iconv conversion of a whole short input from the initial state. Returns
// the output bytes, -2 when the input ends inside a character, -1 otherwise
// when it cannot be converted.
int ConvertOnce(iconv_t cd, const char* in, size_t inLength, char* out, size_t outSize) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* pIn = const_cast<char*>(in);
  char* pOut = out;
  size_t inLeft = inLength;
  size_t outLeft = outSize;
  if (iconv(cd, &pIn, &inLeft, &pOut, &outLeft) == static_cast<size_t>(-1)) {
    return errno == EINVAL ? -2 : -1;
  }
  // Some converters (CP1255, CP1258) hold a character back to combine it with
  // the next one: flush it.
  if (iconv(cd, nullptr, nullptr, &pOut, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
    return -1;
  }
  return static_cast<int>(pOut - out);
}

// The UTF-16 unit that a byte sequence decodes to, or -1 when it is not
// exactly one unit (-2 when the bytes end inside a character).
int DecodeOne(iconv_t toUtf16, const char* bytes, size_t length) {
  unsigned char out[16];
  const int n = ConvertOnce(toUtf16, bytes, length, reinterpret_cast<char*>(out), sizeof out);
  if (n < 0) {
    return n;
  }
  if (n != 2) {
    return -1;
  }
  return out[0] | (out[1] << 8);
}

// The byte sequence (as stored in fromUnicode) iconv writes for a unit, 0 when none.
uint16_t EncodeOne(iconv_t fromUtf16, char16_t unit) {
  const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  unsigned char out[8];
  const int n = ConvertOnce(fromUtf16, in, 2, reinterpret_cast<char*>(out), sizeof out);
  if (n == 1) {
    return out[0];
  }
  if (n == 2) {
    return static_cast<uint16_t>(out[0] << 8 | out[1]);
  }
  return 0;
}

bool IsLeadByte(const PageInfo& info, unsigned b) {
  return (b >= info.leadRanges[0] && b <= info.leadRanges[1] && info.leadRanges[1] != 0) ||
         (b >= info.leadRanges[2] && b <= info.leadRanges[3] && info.leadRanges[3] != 0);
}

// Fills the decoding side; `defined` marks the byte sequences that stand for a
// character of their own (not for the default), indexed like fromUnicode values.
void BuildDecoding(const PageInfo& info, iconv_t toUtf16, CodePageTable& table,
                   std::vector<bool>& defined) {
  unsigned rows = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    if (table.doubleByte && IsLeadByte(info, b)) {
      table.leadRow[b] = static_cast<uint8_t>(++rows);
      table.toUnicode[b] = table.unicodeDefault;
      continue;
    }
    const char source = info.sevenBit ? static_cast<char>(b & 0x7F) : byte;
    const int unit = DecodeOne(toUtf16, &source, 1);
    table.toUnicode[b] = unit >= 0 ? static_cast<char16_t>(unit) : table.unicodeDefault;
    defined[b] = unit >= 0;
  }
  table.pairs.assign(static_cast<size_t>(rows) * 256, table.unicodeDefault);
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!table.IsLead(static_cast<unsigned char>(lead))) {
      continue;
    }
    for (unsigned trail = 1; trail < 256; ++trail) {
      const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const int unit = DecodeOne(toUtf16, two, 2);
      if (unit >= 0) {
        table.pairs[(table.leadRow[lead] - 1u) * 256 + trail] = static_cast<char16_t>(unit);
        defined[lead << 8 | trail] = true;
      }
    }
  }
}

void ApplyDecodeOverrides(const CodePageOverrides& overrides, CodePageTable& table,
                          std::vector<bool>& defined) {
  for (size_t i = 0; i < overrides.nDecode; ++i) {
    const DecodeOverride& o = overrides.pDecode[i];
    if (o.bytes < 0x100) {
      table.toUnicode[o.bytes] = o.unicode;
    } else if (table.IsLead(static_cast<unsigned char>(o.bytes >> 8))) {
      table.pairs[(table.leadRow[o.bytes >> 8] - 1u) * 256 + (o.bytes & 0xFF)] = o.unicode;
    } else {
      continue;
    }
    defined[o.bytes] = true;
  }
  for (size_t i = 0; i < overrides.nRuns; ++i) {
    const DecodeRun& run = overrides.pRuns[i];
    const auto lead = static_cast<unsigned char>(run.firstBytes >> 8);
    const unsigned firstTrail = run.firstBytes & 0xFF;
    if (!table.IsLead(lead) || firstTrail + run.count > 256) {
      continue;
    }
    for (unsigned k = 0; k < run.count; ++k) {
      table.pairs[(table.leadRow[lead] - 1u) * 256 + firstTrail + k] =
          static_cast<char16_t>(run.firstUnicode + k);
      defined[run.firstBytes + k] = true;
    }
  }
}

// The encoding side is the inverse of the decoding side; where several byte
// sequences decode to one unit, the one iconv writes for it wins, else the lowest.
void BuildEncoding(iconv_t fromUtf16, CodePageTable& table, const std::vector<bool>& defined) {
  table.fromUnicode.assign(0x10000, 0);
  std::vector<bool> shared(0x10000, false);
  std::vector<bool> seen(0x10000, false);
  auto add = [&](uint16_t bytes, char16_t unit) {
    if (!seen[unit]) {
      seen[unit] = true;
      table.fromUnicode[unit] = bytes;
    } else {
      shared[unit] = true;
    }
  };
  for (unsigned b = 0; b < 256; ++b) {
    if (defined[b] && !table.IsLead(static_cast<unsigned char>(b))) {
      add(static_cast<uint16_t>(b), table.toUnicode[b]);
    }
  }
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!table.IsLead(static_cast<unsigned char>(lead))) {
      continue;
    }
    for (unsigned trail = 1; trail < 256; ++trail) {
      const uint16_t bytes = static_cast<uint16_t>(lead << 8 | trail);
      if (defined[bytes]) {
        add(bytes, table.Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
      }
    }
  }
  if (fromUtf16 == reinterpret_cast<iconv_t>(-1)) {
    return;
  }
  for (unsigned unit = 1; unit < 0x10000; ++unit) {
    if (!shared[unit]) {
      continue;
    }
    const uint16_t preferred = EncodeOne(fromUtf16, static_cast<char16_t>(unit));
    if (preferred != 0 && defined[preferred]) {
      table.fromUnicode[unit] = preferred;
    }
  }
}

// Opening and closing conversions loads and unloads glibc's gconv modules
// through the dynamic loader, whose own lock ThreadSanitizer does not see:
// tables of several pages made at once open and close theirs one at a time.
std::mutex g_iconvOpenClose;

const CodePageTable* Build(const PageInfo& info) {
  std::unique_lock<std::mutex> opening(g_iconvOpenClose);
  iconv_t toUtf16 = iconv_open("UTF-16LE", info.iconvName);
  if (toUtf16 == reinterpret_cast<iconv_t>(-1)) {
    return nullptr;
  }
  iconv_t fromUtf16 = iconv_open(info.iconvName, "UTF-16LE");
  opening.unlock();
  auto* table = new CodePageTable;
  table->codePage = info.codePage;
  table->doubleByte = info.leadRanges[1] != 0;
  table->unicodeDefault = info.unicodeDefault;
  std::vector<bool> defined(0x10000, false);
  BuildDecoding(info, toUtf16, *table, defined);
  const CodePageOverrides overrides = FindCodePageOverrides(info.codePage);
  ApplyDecodeOverrides(overrides, *table, defined);
  BuildEncoding(fromUtf16, *table, defined);
  for (size_t i = 0; i < overrides.nEncode; ++i) {
    table->fromUnicode[overrides.pEncode[i].unicode] = overrides.pEncode[i].bytes;
  }
  table->fromUnicode[0] = 0;
  table->asciiIdentity = true;
  for (unsigned b = 0; b < 0x80; ++b) {
    if (table->toUnicode[b] != b || table->IsLead(static_cast<unsigned char>(b))) {
      table->asciiIdentity = false;
    }
  }
  const std::lock_guard<std::mutex> closing(g_iconvOpenClose);
  iconv_close(toUtf16);
  if (fromUtf16 != reinterpret_cast<iconv_t>(-1)) {
    iconv_close(fromUtf16);
  }
  return table;
}

}  // namespace

const CodePageTable* FindCodePageTable(uint32_t codePage) {
  const CodePageTable* last = g_built.lastFound.load(std::memory_order_acquire);
  if (last != nullptr && last->codePage == codePage) return last;
  for (size_t i = 0; i < kPageCount; ++i) {
    if (kPages[i].codePage == codePage) {
      std::atomic<const CodePageTable*>& slot = g_built.tables[i];
      const CodePageTable* table = slot.load(std::memory_order_acquire);
      if (table == nullptr) {
        std::call_once(g_built.built[i],
                       [&slot, i] { slot.store(Build(kPages[i]), std::memory_order_release); });
        table = slot.load(std::memory_order_acquire);
      }
      if (table != nullptr) g_built.lastFound.store(table, std::memory_order_release);
      return table;
    }
  }
  return nullptr;
}

}  // namespace platform::posix
