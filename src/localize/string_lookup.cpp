// Localized strings from the string tables (RT_STRING) of the object's
// module: block (id >> 4) + 1, entry id & 15, each entry a 16-bit count and
// that many UTF-16 units.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "MemID3V1/LocalizeDll.h"
#include "platform/platform.h"

namespace {

constexpr unsigned kEntriesPerBlock = 16;

uint16_t UnitAt(const uint8_t* block, size_t unit) {
  uint16_t value;
  std::memcpy(&value, block + 2 * unit, sizeof value);
  return value;
}

struct OperatorDelete {
  void operator()(unsigned short* p) const { ::operator delete(p); }
};

}  // namespace

unsigned short* DQVLocalizeDll::LookupString(unsigned int uStringId) {
  const auto block = static_cast<uint16_t>((uStringId >> 4) + 1);
  const unsigned index = uStringId & 15;

  const platform::ResourceHandle resource = platform::FindResourceExW(
      m_hResModule, platform::MakeIntResource(platform::kResourceTypeString),
      platform::MakeIntResource(block), platform::kLanguageUserDefault);
  if (resource == nullptr) return nullptr;
  const auto* data = static_cast<const uint8_t*>(platform::LoadResource(m_hResModule, resource));
  if (data == nullptr) return nullptr;
  // Every count is checked against the block's size: a damaged table gives
  // "not found" instead of a read past its end.
  const size_t units = platform::SizeofResource(m_hResModule, resource) / 2;

  size_t at = 0;
  for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
    if (at >= units) return nullptr;
    const uint16_t n = UnitAt(data, at++);
    if (n == 0) continue;  // an empty entry never matches
    if (n > units - at) return nullptr;
    if (i == index) {
      auto* text = static_cast<unsigned short*>(::operator new((n + 1u) * sizeof(unsigned short)));
      // Counted copy: a zero unit ends the text and the rest is zeros.
      size_t k = 0;
      for (; k < n; ++k) {
        text[k] = UnitAt(data, at + k);
        if (text[k] == 0) break;
      }
      for (; k < n; ++k) text[k] = 0;
      text[n] = 0;
      return text;
    }
    at += n;
  }
  return nullptr;
}

int DQVLocalizeDll::GetStringFromID(unsigned int uStringId, unsigned short** ppszText) {
  unsigned short* text = LookupString(uStringId);
  *ppszText = text;
  return text != nullptr ? 0 : -1;
}

int DQVLocalizeDll::GetStringFromID(unsigned int uStringId, std::basic_string<unsigned short>& text,
                                    const std::basic_string<unsigned short>& defaultText) {
  std::unique_ptr<unsigned short, OperatorDelete> found(LookupString(uStringId));
  if (found == nullptr) {
    text = defaultText;
    return -1;
  }
  text = found.get();  // up to the first zero unit
  return 0;
}
