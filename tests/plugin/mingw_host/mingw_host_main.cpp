// A host built with mingw-w64 as a host's maker builds it, apart from the
// module: the toolchain's own runtime DLLs (libstdc++-6.dll, libgcc), where
// the module has libstdc++ linked in. What the contract lets cross between
// them must still cross: the text GetStringFromID hands out is freed by the
// host's operator delete, the std::basic_string form is filled by the module
// and destroyed by the host (both ways of the heap), and std::bad_alloc
// thrown in the module is caught here.
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"

namespace {

using U16String = std::basic_string<unsigned short>;

int g_failures = 0;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::printf("FAILED: %s\n", what);
    ++g_failures;
  }
}

U16String U16(const char* text) { return U16String(text, text + std::char_traits<char>::length(text)); }

// Reserves address space in pieces of kPiece bytes until no piece fits any
// more, so that no allocation of twice that size can succeed (every free
// region left is smaller), while small ones, which Wine itself needs, still
// do; everything is given back by the destructor.
class AddressSpaceSqueeze {
 public:
  static constexpr SIZE_T kPiece = SIZE_T(128) << 20;
  AddressSpaceSqueeze() {
    while (void* region = ::VirtualAlloc(nullptr, kPiece, MEM_RESERVE, PAGE_NOACCESS)) {
      m_regions.push_back(region);
    }
  }
  ~AddressSpaceSqueeze() {
    for (void* region : m_regions) ::VirtualFree(region, 0, MEM_RELEASE);
  }

 private:
  std::vector<void*> m_regions;
};

}  // namespace

int main() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring strings(path, length);
  strings.replace(strings.find_last_of(L'\\') + 1, std::wstring::npos, L"QVStrings.dll");
  DQVLocalizeDll localize{};
  localize.m_hResModule = ::LoadLibraryExW(strings.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  Check(localize.m_hResModule != nullptr, "QVStrings.dll opened");

  unsigned short* text = nullptr;
  Check(localize.GetStringFromID(1, &text) == 0 && text != nullptr && U16String(text) == U16("One"),
        "pointer form finds entry 1");
  ::operator delete(text);  // the module's buffer, freed by this host's runtime

  // Longer than the string's own buffer, so that both texts live on the heap.
  const U16String longDefault = U16("a default text longer than any small-string buffer");
  U16String found = U16("the host's own text, on the heap before the module replaces it");
  Check(localize.GetStringFromID(3, found, longDefault) == 0 && found == U16("Three"),
        "string form finds entry 3");
  U16String missing;
  Check(localize.GetStringFromID(2, missing, longDefault) == -1 && missing == longDefault,
        "string form gives the default for an empty entry");

  // A copy of a default of twice the squeeze's piece cannot be made: the
  // module's operator new throws std::bad_alloc, which must reach this catch.
  bool caught = false;
  {
    const U16String hugeDefault(AddressSpaceSqueeze::kPiece / sizeof(unsigned short), 'h');
    U16String copy;
    AddressSpaceSqueeze squeeze;
    try {
      localize.GetStringFromID(2, copy, hugeDefault);
    } catch (const std::bad_alloc&) {
      caught = true;
    }
    Check(copy.empty(), "no copy made");
  }
  Check(caught, "std::bad_alloc from the module caught by the host");

  // The module still works once memory is back.
  Check(localize.GetStringFromID(4, &text) == 0 && U16String(text) == U16("x"), "entry 4 afterwards");
  ::operator delete(text);
  ::FreeLibrary(static_cast<HMODULE>(localize.m_hResModule));
  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "checks failed");
  return g_failures == 0 ? 0 : 1;
}
