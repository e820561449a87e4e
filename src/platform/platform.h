// The one interface through which the module reaches its operating system.
//
// The functions carry the names, arguments and results of the Windows API
// functions the module calls, with UTF-16 text as char16_t. win32/ passes them
// through to the real API; posix/ reproduces the results the module relies on.
// Callers decide what a result means; nothing above this seam sees errno or
// GetLastError(). The few functions that Windows does not have are this
// project's own extensions of the seam, each marked "Extension:".
//
// POSIX: the layer is one shared library, libMemID3V1System.so, loaded once
// per process by QVBase and the module (as kernel32 is on Windows), so that
// the process has one set of code-page tables, one reading of the ANSI code
// page, one profile cache and one settings store. It exports exactly the
// declarations below; its internals stay hidden. Windows: win32/ is linked
// statically into each library and passes straight through to the system.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define PLATFORM_CALLBACK __stdcall
#else
#define PLATFORM_CALLBACK
#endif

#if !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

namespace platform {

using ModuleHandle = void*;
using ResourceHandle = void*;
using KeyHandle = void*;
using WindowHandle = void*;
using EnumWindowsProc = int(PLATFORM_CALLBACK*)(WindowHandle window, intptr_t value);

// ---- Files and the running program ----------------------------------------

// Full path of the running program's executable (module null) into buffer,
// cut to size - 1 characters and terminated. Returns the characters stored
// without the terminator (size when the path was cut), 0 on failure.
uint32_t GetModuleFileNameW(ModuleHandle module, char16_t* buffer, uint32_t size);

// Extension: true for the character that separates directories in the paths
// above.
bool IsPathSeparator(char16_t c);

// ---- Profile (INI) files ----------------------------------------------------

// Value of key in section of the profile file, or defaultValue; at most
// size - 1 characters and a terminator. Returns the characters copied.
uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key,
                                  const char16_t* defaultValue, char16_t* buffer,
                                  uint32_t size, const char16_t* fileName);

// Integer value of key (leading blanks, sign, digits), or defaultValue when the
// file, section, key or value is missing.
uint32_t GetPrivateProfileIntW(const char16_t* section, const char16_t* key,
                               int32_t defaultValue, const char16_t* fileName);

// Extension: a mark of the content that the two functions above read from the
// file now, for callers that keep what they derived from it (the genre lookup
// keeps the genre list) instead of reading the file at every call: while calls
// give equal marks, reads of the file give the same results. A new mark may
// come without a change. fileName is a full path of length units (and
// terminated). Costs one check of the file, as a read
// makes. Windows: the file's attributes, times and size, and a fresh mark at
// every call while the last write is recent (within 2.1 s), as the platform's
// own cache of profile files reads such a file again; POSIX: the mark of the
// content in our cache of parsed files.
struct ProfileMark {
  uint64_t uParts[4] = {0, 0, 0, 0};
};
inline bool operator==(const ProfileMark& a, const ProfileMark& b) {
  return a.uParts[0] == b.uParts[0] && a.uParts[1] == b.uParts[1] &&
         a.uParts[2] == b.uParts[2] && a.uParts[3] == b.uParts[3];
}
inline bool operator!=(const ProfileMark& a, const ProfileMark& b) { return !(a == b); }
ProfileMark CurrentProfileMark(const char16_t* fileName, size_t length);

// ---- Runtime library ---------------------------------------------------------

// Extension (the C runtime's, not the system's): compares two wide texts
// without regard to case, as the runtime library's
// _wcsicmp does: < 0, 0 or > 0. Windows: the runtime's own function, in the
// process's current locale; POSIX: the "C" locale's rule (ASCII letters only).
int CompareNoCase(const char16_t* first, const char16_t* second);

// ---- Code pages --------------------------------------------------------------

constexpr uint32_t kCodePageAnsi = 0;
constexpr uint32_t kCodePageUtf8 = 65001;

// The code page that code page 0 stands for: the system's ANSI code page
// (POSIX: derived from the locale, see posix/code_pages/ansi_code_page.h).
uint32_t GetACP();
// The system's OEM code page, the console's (POSIX: derived from the locale
// as the platform derives it on Unix: 437 for en-US and the fallback locale,
// 850 for Western Europe, 866 for Russian, the ANSI page for East Asia).
uint32_t GetOEMCP();

// Lengths as the platform defines them: -1 for terminated source text (the
// terminator is converted too), a destination size of 0 asks for the size
// needed; the result is the count written or needed, 0 on failure.
// POSIX: flags must be 0; code pages 0 (from the locale), 437, 850, 866, 874,
// 932, 936, 949, 950, 1250-1258, 10000 (Mac Roman), 10007 (Mac Cyrillic),
// 20127, 20866 (KOI8-R), 21866 (KOI8-U), 28591-28599, 28603, 28605 and 65001.
// Units a page cannot hold become its default character ("best fit"
// replacements of the Windows tables are not made).
int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* source,
                        int sourceLength, char16_t* destination, int destinationSize);
int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* source,
                        int sourceLength, char* destination, int destinationSize,
                        const char* defaultChar, int* usedDefaultChar);

// ---- Registry ----------------------------------------------------------------

constexpr int32_t kErrorSuccess = 0;
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorAccessDenied = 5;
constexpr int32_t kErrorInvalidHandle = 6;
constexpr int32_t kErrorInvalidParameter = 87;
constexpr int32_t kErrorBadPathname = 161;
constexpr int32_t kErrorMoreData = 234;
constexpr int32_t kErrorNoAccess = 998;
constexpr int32_t kErrorBadDb = 1009;           // the settings store is damaged
constexpr int32_t kErrorRegistryIoFailed = 1016;
constexpr int32_t kErrorKeyDeleted = 1018;
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyWrite = 0x20006;
constexpr uint32_t kKeyAllAccess = 0xF003F;
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;

// Extension: the predefined key HKEY_LOCAL_MACHINE. Elsewhere than on Windows the keys
// live in the module's own settings store (see posix/settings/store_file.h).
KeyHandle KeyLocalMachine();

int32_t RegOpenKeyExW(KeyHandle key, const char16_t* subKey, uint32_t options,
                      uint32_t access, KeyHandle* result);
int32_t RegQueryValueExW(KeyHandle key, const char16_t* valueName, uint32_t* reserved,
                         uint32_t* type, uint8_t* data, uint32_t* dataSize);
int32_t RegCreateKeyW(KeyHandle key, const char16_t* subKey, KeyHandle* result);
int32_t RegSetValueExW(KeyHandle key, const char16_t* valueName, uint32_t reserved,
                       uint32_t type, const uint8_t* data, uint32_t dataSize);
int32_t RegCloseKey(KeyHandle key);

// ---- Resources ---------------------------------------------------------------

constexpr uint16_t kResourceTypeString = 6;
constexpr uint16_t kLanguageUserDefault = 0x0400;

// Extension: an integer resource type or name, as the macro MAKEINTRESOURCEW
// makes it.
inline const char16_t* MakeIntResource(uint16_t id) {
  return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(id));
}

ResourceHandle FindResourceExW(ModuleHandle module, const char16_t* type,
                               const char16_t* name, uint16_t language);
// Address of the resource's data, null when it cannot be loaded.
const void* LoadResource(ModuleHandle module, ResourceHandle resource);
// Size of the resource's data in bytes, 0 when unknown.
uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource);

// Extension: opens a file of resources for FindResourceExW and friends, null
// on failure:
// on Windows a DLL loaded as a data file (LoadLibraryExW with
// LOAD_LIBRARY_AS_DATAFILE); elsewhere a compiled resource file (.res, the
// Win32 format that resource compilers write), read whole and checked.
ModuleHandle LoadResourceModule(const char16_t* path);
// Releases a module from LoadResourceModule; false for an unknown handle.
bool FreeResourceModule(ModuleHandle module);

// ---- Windows and programs ----------------------------------------------------

constexpr int kGwlUserData = -21;
constexpr uint32_t kWmCopyData = 0x004A;

bool EnumWindows(EnumWindowsProc proc, intptr_t value);
int32_t GetWindowLongW(WindowHandle window, int index);
WindowHandle FindWindowW(const char16_t* className, const char16_t* windowName);
bool IsWindow(WindowHandle window);
intptr_t SendMessageW(WindowHandle window, uint32_t message, uintptr_t wParam,
                      intptr_t lParam);
// Starts a program; a result below 32 is a failure.
uint32_t WinExec(const char* commandLine, uint32_t showCommand);

}  // namespace platform

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
