#include <atomic>
#include <cstring>

#include "common/wide_text.h"
#include "QVBase/QVBase.h"
#include "platform/platform.h"

namespace {

// The code page that code page 0 stands for; 0 leaves it to the platform (the
// system's ANSI code page). Process-wide, read once per conversion.
std::atomic<uint32_t> g_ansiCodePage{platform::kCodePageAnsi};

uint32_t Resolve(uint32_t codePage) {
  return codePage == platform::kCodePageAnsi ? g_ansiCodePage.load(std::memory_order_relaxed)
                                             : codePage;
}

// Texts up to this many units convert through a stack buffer.
constexpr size_t kShortText = 64;

// The units of a conversion of terminated text, without the terminator. A
// UTF-8 text that ends inside a sequence converts the terminator into the
// replacement character, as the platform does: that unit is text too.
size_t WithoutTerminator(const char16_t* units, int n) {
  if (n <= 0) return 0;
  const size_t count = static_cast<size_t>(n);
  return units[count - 1] == 0 ? count - 1 : count;
}

}  // namespace

std::u16string mfConvertMBCSToT(const char* text, uint32_t codePage) {
  if (text == nullptr) {
    return {};
  }
  codePage = Resolve(codePage);
  // Each byte gives at most one UTF-16 unit in every code page, so a buffer
  // of the text's length and its terminator always fits: one conversion, the
  // length passed on so that the text is not measured again. Short texts go
  // through a stack buffer, so that a result the string holds in itself
  // allocates nothing; longer ones convert straight into the result.
  const size_t units = std::strlen(text) + 1;
  if (units <= kShortText) {
    char16_t buffer[kShortText];
    const int n = platform::MultiByteToWideChar(codePage, 0, text, static_cast<int>(units),
                                                buffer, static_cast<int>(units));
    return std::u16string(buffer, WithoutTerminator(buffer, n));
  }
  if (units > 0x7FFFFFFF) {
    return {};
  }
  std::u16string result(units, u'\0');
  const int n = platform::MultiByteToWideChar(codePage, 0, text, static_cast<int>(units),
                                              result.data(), static_cast<int>(units));
  result.resize(WithoutTerminator(result.data(), n));
  return result;
}

std::string mfConvertTToMBCS(const char16_t* text, uint32_t codePage) {
  if (text == nullptr) {
    return {};
  }
  codePage = Resolve(codePage);
  // A UTF-16 unit gives at most three bytes (UTF-8), so a text shorter than
  // kShortText units always fits the buffer, terminator included; longer ones
  // ask for the size first and convert straight into the result.
  if (wide_text::Length(text) < kShortText) {
    char buffer[kShortText * 3 + 1];
    const int n = platform::WideCharToMultiByte(codePage, 0, text, -1, buffer,
                                                static_cast<int>(sizeof buffer), nullptr, nullptr);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n) - 1) : std::string();
  }
  const int needed =
      platform::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    return {};
  }
  std::string result(static_cast<size_t>(needed), '\0');
  const int n =
      platform::WideCharToMultiByte(codePage, 0, text, -1, &result[0], needed, nullptr, nullptr);
  result.resize(n > 0 ? static_cast<size_t>(n) - 1 : 0);
  return result;
}

bool mfSetAnsiCodePage(uint32_t codePage) {
  constexpr uint32_t kOemCodePage = 1, kThreadCodePage = 3;
  if (codePage >= kOemCodePage && codePage <= kThreadCodePage) {
    return false;
  }
  // A code page is supported when the platform converts a byte in it.
  char16_t unit = 0;
  if (codePage != platform::kCodePageAnsi &&
      platform::MultiByteToWideChar(codePage, 0, "A", 1, &unit, 1) != 1) {
    return false;
  }
  g_ansiCodePage.store(codePage, std::memory_order_relaxed);
  return true;
}

uint32_t mfGetAnsiCodePage() {
  const uint32_t codePage = g_ansiCodePage.load(std::memory_order_relaxed);
  return codePage != platform::kCodePageAnsi ? codePage : platform::GetACP();
}
