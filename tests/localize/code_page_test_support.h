// Shared by the programs that test the code-page setting. Each program starts
// with the setting in the state it tests, before the module's first look at
// it: the two cached code pages live once per process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "host/module_loader.h"
#include "localize/export_names.h"
#include "platform/platform.h"

constexpr unsigned int kNotRead = 0xFFFFFFFF;

// The two exported uCodePage statics, found by name as a host finds them.
class CodePageStatics {
 public:
  bool Loaded() const {
    return m_pWideToMulti != nullptr && m_pMultiToWide != nullptr;
  }
  unsigned int WideToMulti() const { return *m_pWideToMulti; }
  unsigned int MultiToWide() const { return *m_pMultiToWide; }

 private:
  CLoadedModule m_module{"MemID3V1"};
  const unsigned int* m_pWideToMulti =
      static_cast<const unsigned int*>(m_module.Symbol(export_names::kWideToMultiCodePage));
  const unsigned int* m_pMultiToWide =
      static_cast<const unsigned int*>(m_module.Symbol(export_names::kMultiToWideCodePage));
};

// An object as the host fills it; the conversions read neither field.
inline DQVLocalizeDll HostObject() {
  DQVLocalizeDll object;
  object.m_dwReserved = 0xA5A5A5A5;
  object.m_hResModule = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A5A50));
  return object;
}

struct Conversion {
  int result = 0;
  std::string bytes;  // what was written, sentinels not included
};

inline const unsigned short* Units(const std::u16string& text) {
  return reinterpret_cast<const unsigned short*>(text.c_str());
}

// Terminated text, size query first: what a host does.
inline std::string ToMultiByte(DQVLocalizeDll& object, const std::u16string& text) {
  const int size = object.QVTN_WideCharToMultiByte(Units(text), -1, nullptr, 0);
  if (size <= 0) return "<failed>";
  std::string out(static_cast<size_t>(size), '\xFF');
  if (object.QVTN_WideCharToMultiByte(Units(text), -1, out.data(), size) != size) return "<failed>";
  out.pop_back();  // the terminator
  return out;
}

inline std::u16string ToWide(DQVLocalizeDll& object, const std::string& text) {
  const int size = object.QVTN_MultiByteToWideChar(text.c_str(), -1, nullptr, 0);
  if (size <= 0) return u"<failed>";
  std::vector<unsigned short> out(static_cast<size_t>(size), 0xFFFF);
  if (object.QVTN_MultiByteToWideChar(text.c_str(), -1, out.data(), size) != size) {
    return u"<failed>";
  }
  return std::u16string(out.begin(), out.end() - 1);
}

// The same through the platform with a given code page.
inline std::string PlatformToMultiByte(uint32_t codePage, const std::u16string& text) {
  const int size = platform::WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0,
                                                 nullptr, nullptr);
  if (size <= 0) return "<failed>";
  std::string out(static_cast<size_t>(size), '\xFF');
  platform::WideCharToMultiByte(codePage, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

inline std::u16string PlatformToWide(uint32_t codePage, const std::string& text) {
  const int size = platform::MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 0) return u"<failed>";
  std::u16string out(static_cast<size_t>(size), u'\xFFFF');
  platform::MultiByteToWideChar(codePage, 0, text.c_str(), -1, out.data(), size);
  out.pop_back();
  return out;
}

inline std::vector<uint8_t> DwordBytes(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}
