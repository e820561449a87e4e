// MultiByteToWideChar / WideCharToMultiByte of the platform layer, and
// QVBase's two conversions, on arbitrary bytes and UTF-16 (lone surrogates
// included) in every code page the POSIX layer supports, some it does not,
// and code page 0. Runs against the Win32 pass-through too (replay under
// Wine), where the same properties hold for the system's conversions.
//
// Input: a byte picking the code page, a byte of flags (bit 0: wide to
// narrow; bit 1: length -1, the source terminated; bit 2: a default
// character; bit 3: the flag telling whether it was used; bits 4-7: how much
// larger the roomy destination is), two bytes of default character, then
// the source: bytes, or UTF-16 units as little-endian pairs.
//
// Properties:
//  - a size query (destination size 0) gives the count a real conversion
//    into exactly that many units then gives, with the same units as a
//    conversion into a larger destination;
//  - a conversion never writes outside the destination it was given (guard
//    elements), and with a larger destination writes nothing past the count
//    it returns;
//  - a destination one unit too small fails (0); on Windows a UTF-8 text
//    cut between the halves of a surrogate pair is let through, as the
//    system's decoder (Wine's) reports that as success;
//  - a conversion that the size query refuses fails with any destination;
//  - with length -1 the last unit converted is the terminator (in UTF-8 a
//    sequence cut by the terminator turns it into U+FFFD, as the platform does);
//  - the flag telling whether the default character was used is 0 or 1,
//    the same for the size query and the conversion;
//  - QVBase gives exactly the conversion of the terminated text, without its
//    terminator, or an empty text when the conversion fails: no unit lost.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "QVBase/QVBase.h"
#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

const uint32_t kCodePages[] = {
    0,     437,   850,   874,   932,   936,   949,   950,   1250,  1251,  1252,  1253,
    1254,  1255,  1256,  1257,  1258,  20127, 28591, 28592, 28593, 28594, 28595, 28596,
    28597, 28598, 28599, 28603, 28605, 65001, 1,     2,     42,    1200,  20932, 65000,
    0xFFFFFFFF};
constexpr size_t kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];

#if defined(_WIN32)
constexpr bool kSystemConversions = true;  // the Win32 pass-through
#else
constexpr bool kSystemConversions = false;  // the POSIX layer's own
#endif

constexpr char kNarrowSentinel = static_cast<char>(0xA5);
constexpr char16_t kWideSentinel = 0xA5A5;

struct Options {
  uint32_t codePage;
  bool terminated;
  const char* defaultChar;
  bool wantUsedDefault;
  size_t extra;
};

// With MEMID3V1_FUZZ_TRACE set, one line per conversion: code page, count
// and units in hex, so that the POSIX layer's answers can be compared with
// the system's (the Windows build under Wine) input by input.
template <typename Out>
void Trace(const Options& options, int count, const Out* units, size_t n) {
  static const bool on = std::getenv("MEMID3V1_FUZZ_TRACE") != nullptr;
  if (!on) return;
  std::printf("cp %u %s%s -> %d:", static_cast<unsigned>(options.codePage),
              sizeof(Out) == 1 ? "w2m" : "m2w", options.terminated ? " -1" : "", count);
  for (size_t i = 0; i < n; ++i) std::printf(" %X", static_cast<unsigned>(static_cast<std::make_unsigned_t<Out>>(units[i])));
  std::printf("\n");
}

// One conversion in either direction, as a function of the destination.
template <typename Out, typename Convert>
void CheckConversion(const Options& options, Out sentinel, Convert convert) {
  int usedByQuery = 7;
  const int needed = convert(nullptr, 0, options.wantUsedDefault ? &usedByQuery : nullptr);
  FUZZ_CHECK(needed >= 0, "a count is never negative");
  if (needed == 0) {
    fuzz::GuardedBuffer<Out> roomy(64, sentinel);
    FUZZ_CHECK(convert(roomy.Data(), 64, nullptr) == 0, "what the size query refuses fails");
    FUZZ_CHECK(roomy.GuardsIntact(), "a failed conversion writes nothing outside its buffer");
    return;
  }
  if (options.wantUsedDefault) {
    FUZZ_CHECK(usedByQuery == 0 || usedByQuery == 1, "the used-default flag is 0 or 1");
  }
  const size_t n = static_cast<size_t>(needed);

  fuzz::GuardedBuffer<Out> exact(n, sentinel);
  int usedByConversion = 7;
  const int written = convert(exact.Data(), needed, options.wantUsedDefault ? &usedByConversion : nullptr);
  FUZZ_CHECK(written == needed, "the size query gives the count of the conversion");
  FUZZ_CHECK(exact.GuardsIntact(), "a conversion writes nothing outside its buffer");
  if (options.wantUsedDefault) {
    FUZZ_CHECK(usedByConversion == usedByQuery, "query and conversion agree on the default");
  }
  if (options.terminated) {
    // UTF-8 that ends inside a sequence takes the terminator into the
    // replacement character, as the platform does.
    const Out last = exact.Data()[n - 1];
    const bool replaced = options.codePage == 65001 && sizeof(Out) == 2 && last == static_cast<Out>(0xFFFD);
    FUZZ_CHECK(last == 0 || replaced, "length -1 converts the terminator");
  }

  Trace(options, needed, exact.Data(), n);

  const size_t larger = n + options.extra;
  fuzz::GuardedBuffer<Out> roomy(larger, sentinel);
  FUZZ_CHECK(convert(roomy.Data(), static_cast<int>(larger), nullptr) == needed,
             "a larger buffer gives the same count");
  FUZZ_CHECK(roomy.GuardsIntact() && roomy.UntouchedFrom(n),
             "nothing is written past the count returned");
  FUZZ_CHECK(std::memcmp(roomy.Data(), exact.Data(), n * sizeof(Out)) == 0,
             "the units do not depend on the buffer's size");

  if (n > 1) {
    fuzz::GuardedBuffer<Out> small(n - 1, sentinel);
    const int cut = convert(small.Data(), needed - 1, nullptr);
    // Windows' UTF-8 decoder (as Wine has it) reports success when the buffer
    // ends between the halves of a surrogate pair, with the high half last;
    // the POSIX layer fails there, as for any other buffer too small.
    const bool halfPair = kSystemConversions && sizeof(Out) == 2 && options.codePage == 65001 &&
                          cut == needed - 1 && (small.Data()[n - 2] & 0xFC00) == 0xD800;
    FUZZ_CHECK(cut == 0 || halfPair, "a buffer too small fails");
    FUZZ_CHECK(small.GuardsIntact(), "a buffer too small is not overrun");
  }
}

void NarrowToWide(const Options& options, const std::vector<uint8_t>& bytes) {
  // The source holds exactly its bytes, and a terminator when it is terminated.
  std::vector<char> source(bytes.begin(), bytes.end());
  if (options.terminated) source.push_back(0);
  const int length = options.terminated ? -1 : static_cast<int>(source.size());
  if (source.empty()) return;
  Options narrow = options;
  narrow.wantUsedDefault = false;  // no such flag in this direction
  CheckConversion<char16_t>(narrow, kWideSentinel, [&](char16_t* out, int size, int*) {
    return platform::MultiByteToWideChar(options.codePage, 0, source.data(), length, out, size);
  });

  // QVBase: the text up to its first zero byte.
  const std::string text(bytes.begin(), bytes.end());
  const std::string terminated = text.substr(0, text.find('\0'));
  const std::u16string converted = mfConvertMBCSToT(terminated.c_str(), options.codePage);
  const int n = platform::MultiByteToWideChar(options.codePage, 0, terminated.c_str(), -1, nullptr, 0);
  std::u16string expected;
  if (n > 0) {
    expected.resize(static_cast<size_t>(n));
    platform::MultiByteToWideChar(options.codePage, 0, terminated.c_str(), -1, &expected[0], n);
    if (expected.back() == 0) expected.pop_back();
  }
  FUZZ_CHECK(converted == expected, "mfConvertMBCSToT gives the platform's conversion");
}

void WideToNarrow(const Options& options, std::vector<char16_t> units) {
  if (options.terminated) units.push_back(0);
  const int length = options.terminated ? -1 : static_cast<int>(units.size());
  if (units.empty()) return;
  CheckConversion<char>(options, kNarrowSentinel, [&](char* out, int size, int* used) {
    return platform::WideCharToMultiByte(options.codePage, 0, units.data(), length, out, size,
                                         options.defaultChar, used);
  });

  std::u16string text(units.begin(), units.end());
  text = text.substr(0, text.find(u'\0'));
  const std::string converted = mfConvertTToMBCS(text.c_str(), options.codePage);
  const int n = platform::WideCharToMultiByte(options.codePage, 0, text.c_str(), -1, nullptr, 0,
                                              nullptr, nullptr);
  std::string expected;
  if (n > 0) {
    expected.resize(static_cast<size_t>(n));
    platform::WideCharToMultiByte(options.codePage, 0, text.c_str(), -1, &expected[0], n, nullptr,
                                  nullptr);
    expected.pop_back();
  }
  FUZZ_CHECK(converted == expected, "mfConvertTToMBCS gives the platform's conversion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  Options options;
  options.codePage = kCodePages[in.Byte() % kCodePageCount];
  const uint8_t flags = in.Byte();
  // Two bytes and a terminator: a double-byte page reads at most two.
  char defaultChar[3] = {static_cast<char>(in.Byte()), static_cast<char>(in.Byte()), 0};
  options.terminated = (flags & 2) != 0;
  options.defaultChar = (flags & 4) != 0 ? defaultChar : nullptr;
  options.wantUsedDefault = (flags & 8) != 0;
  options.extra = 1 + (flags >> 4);
  if ((flags & 1) == 0) {
    NarrowToWide(options, in.Rest());
  } else {
    WideToNarrow(options, in.Units(in.Left() / 2));
  }
  return 0;
}
