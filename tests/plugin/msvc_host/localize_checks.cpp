/*
 * Checks the two code-page conversions first and the string lookups second. The conversion checks
 * follow the module's own uCodePage statics through their exported addresses, to see when each one
 * takes up the registry setting. The lookups read QVStrings.dll as a resource file and give every
 * returned text back to the module's heap.
 */
#include "localize_checks.h"

#include "check.h"
#include "contract_types.h"
#include "host_runtime.h"

namespace {

constexpr unsigned int kNotRead = 0xFFFFFFFF;
constexpr unsigned int kCodePage = 1252;

bool WriteCodePageSetting(unsigned int codePage) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE_KEY, L"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", 0,
                      nullptr, 0, kKeySetValue, nullptr, &key, nullptr) != 0) {
    return false;
  }
  // The value is passed as its four raw bytes, the size a DWORD value has in the registry.
  const long set = RegSetValueExW(key, L"Default CP", 0, kRegDword, &codePage, sizeof codePage);
  RegCloseKey(key);
  return set == 0;
}

const unsigned int* Static(HMODULE module, const char* name) {
  // For exported data GetProcAddress gives the variable's address, so later reads through it see
  // the module's current value.
  return static_cast<const unsigned int*>(GetProcAddress(module, name));
}

const unsigned short* Units(const wchar_t* text) {
  return reinterpret_cast<const unsigned short*>(text);
}

void CheckCodePageConversions(HMODULE module) {
  const unsigned int* wideToMulti =
      Static(module, "?uCodePage@?1??QVTN_WideCharToMultiByte@DQVLocalizeDll@@QAEHPBGHPADH@Z@4IA");
  const unsigned int* multiToWide =
      Static(module, "?uCodePage@?1??QVTN_MultiByteToWideChar@DQVLocalizeDll@@QAEHPBDHPAGH@Z@4IA");
  CHECK(wideToMulti != nullptr && multiToWide != nullptr && wideToMulti != multiToWide);
  if (wideToMulti == nullptr || multiToWide == nullptr) return;
  // Both statics must still be unread here: the setting is written on the next line, and a
  // conversion made earlier would already have fixed its code page.
  CHECK(*wideToMulti == kNotRead && *multiToWide == kNotRead);
  CHECK(WriteCodePageSetting(kCodePage));

  DQVLocalizeDll object{0xA5A5A5A5, nullptr};
  char narrow[8];
  // The 0x7F filling shows how far the conversion writes: two characters and the terminator make
  // 3, and narrow[3] must keep its filling.
  memset(narrow, 0x7F, sizeof narrow);
  CHECK(object.QVTN_WideCharToMultiByte(Units(L"\u00E9A"), -1, narrow, sizeof narrow) == 3);
  CHECK(narrow[0] == '\xE9' && narrow[1] == 'A' && narrow[2] == 0 && narrow[3] == 0x7F);
  // The first conversion must set its own static only; the other one stays unread until its own
  // method runs.
  CHECK(*wideToMulti == kCodePage && *multiToWide == kNotRead);

  unsigned short wide[8];
  memset(wide, 0x7F, sizeof wide);
  CHECK(object.QVTN_MultiByteToWideChar("\xE9" "A", -1, wide, 8) == 3);
  // Filling by bytes makes an untouched 16-bit unit 0x7F7F.
  CHECK(wide[0] == 0xE9 && wide[1] == L'A' && wide[2] == 0 && wide[3] == 0x7F7F);
  CHECK(*multiToWide == kCodePage && *wideToMulti == kCodePage);
}

void CheckStringLookups(const ModuleHeap& heap) {
  DQVLocalizeDll object{0, LoadLibraryExW(L"QVStrings.dll", nullptr, kLoadLibraryAsDatafile)};
  CHECK(object.m_hResModule != nullptr);
  if (object.m_hResModule == nullptr) return;

  unsigned short* text = nullptr;
  // The suffix picks the overload: 16ul calls the unsigned long one, 48u the unsigned int one.
  // Each is linked by its own decorated name.
  CHECK(object.GetStringFromID(16ul, &text) == 0);
  CHECK(SameText(reinterpret_cast<const wchar_t*>(text), L"Sixteen"));
  heap.Free(text);
  text = nullptr;
  CHECK(object.GetStringFromID(48u, &text) == 0);
  CHECK(SameText(reinterpret_cast<const wchar_t*>(text), L"Forty-eight"));
  heap.Free(text);

  // String resources are stored in blocks of 16, numbered (id >> 4) + 1: id 2 lies in block 1, id
  // 47 is the last of block 3, and the id 48 found above opens block 4.
  const unsigned int missing[] = {2, 47};  // an empty entry, a missing block
  for (unsigned int id : missing) {
    // The pointer starts as something other than null, so the check passes only if the failing
    // call itself clears it.
    text = reinterpret_cast<unsigned short*>(&object);
    CHECK(object.GetStringFromID(id, &text) == -1 && text == nullptr);
    text = reinterpret_cast<unsigned short*>(&object);
    CHECK(object.GetStringFromID(static_cast<unsigned long>(id), &text) == -1 && text == nullptr);
  }
  FreeLibrary(static_cast<HMODULE>(object.m_hResModule));
}

}  // namespace

void CheckLocalization(HMODULE module, const ModuleHeap& heap) {
  CheckCodePageConversions(module);
  CheckStringLookups(heap);
}
