#include <cstring>

#include "QVBase/QVBase.h"
#include "platform/platform.h"

namespace {

// Short texts convert in one call through a stack buffer; longer ones ask for
// the size first and convert straight into the result.
constexpr size_t kShortText = 64;

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) {
    ++n;
  }
  return n;
}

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
  // Each byte gives at most one UTF-16 unit, so a text shorter than the buffer
  // always fits, terminator included.
  if (std::strlen(text) < kShortText) {
    char16_t buffer[kShortText];
    const int n = platform::MultiByteToWideChar(codePage, 0, text, -1, buffer, kShortText);
    return std::u16string(buffer, WithoutTerminator(buffer, n));
  }
  const int needed = platform::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (needed <= 0) {
    return {};
  }
  std::u16string result(static_cast<size_t>(needed), u'\0');
  const int n = platform::MultiByteToWideChar(codePage, 0, text, -1, &result[0], needed);
  result.resize(WithoutTerminator(result.data(), n));
  return result;
}

std::string mfConvertTToMBCS(const char16_t* text, uint32_t codePage) {
  if (text == nullptr) {
    return {};
  }
  // A UTF-16 unit gives at most three bytes (UTF-8), so a text shorter than
  // kShortText units always fits the buffer, terminator included.
  if (WideLength(text) < kShortText) {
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
