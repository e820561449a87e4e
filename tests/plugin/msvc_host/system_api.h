// The parts of the Win32 API the test host calls, declared by hand: the host
// is built without a C runtime or the SDK's headers, against import libraries
// made from kernel32.def and advapi32.def beside this file.
#pragma once

// All three handle types are plain void*, so the compiler does not tell them apart and mixing them
// up gives no error.
typedef void* HANDLE;
typedef void* HMODULE;
typedef void* HKEY;
typedef unsigned long DWORD;

// With __stdcall the called function removes its arguments, and on 32-bit x86 their total size is
// part of the linked name. A parameter of the wrong size or a missing one therefore breaks the
// link.
#define SYSTEM_API extern "C" __declspec(dllimport)

SYSTEM_API HANDLE __stdcall GetProcessHeap();
SYSTEM_API void* __stdcall HeapAlloc(HANDLE heap, DWORD flags, DWORD bytes);
SYSTEM_API int __stdcall HeapFree(HANDLE heap, DWORD flags, void* memory);
SYSTEM_API HANDLE __stdcall GetStdHandle(DWORD which);
SYSTEM_API int __stdcall WriteFile(HANDLE file, const void* data, DWORD bytes, DWORD* written,
                                   void* overlapped);
SYSTEM_API void __stdcall ExitProcess(unsigned int code);
SYSTEM_API HMODULE __stdcall LoadLibraryW(const wchar_t* name);
SYSTEM_API HMODULE __stdcall LoadLibraryExW(const wchar_t* name, HANDLE file, DWORD flags);
SYSTEM_API int __stdcall FreeLibrary(HMODULE module);
SYSTEM_API void* __stdcall GetProcAddress(HMODULE module, const char* name);

// Holds only the leading members of the system's record, in the system's order. Reach it through
// the pointer the system gives; its size here is not the real one.
struct ExceptionRecord {
  DWORD dwCode;
  DWORD dwFlags;
  ExceptionRecord* pNext;
  void* pAddress;
};
struct ExceptionPointers {
  ExceptionRecord* pRecord;
  void* pContext;
};
typedef long(__stdcall* PFN_ExceptionFilter)(ExceptionPointers* exception);
SYSTEM_API PFN_ExceptionFilter __stdcall SetUnhandledExceptionFilter(PFN_ExceptionFilter filter);

SYSTEM_API long __stdcall RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved,
                                          wchar_t* className, DWORD options, DWORD access,
                                          void* security, HKEY* result, DWORD* disposition);
SYSTEM_API long __stdcall RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved,
                                         DWORD type, const void* data, DWORD bytes);
SYSTEM_API long __stdcall RegCloseKey(HKEY key);

// As a DWORD, -12 becomes 0xFFFFFFF4.
constexpr DWORD kStdError = static_cast<DWORD>(-12);
// Maps the library for its resources without running its entry point.
constexpr DWORD kLoadLibraryAsDatafile = 0x2;
constexpr DWORD kRegDword = 4;
constexpr DWORD kKeySetValue = 0x2;
// A macro because a reinterpret_cast cannot appear in a constexpr initialiser.
#define HKEY_LOCAL_MACHINE_KEY (reinterpret_cast<HKEY>(static_cast<unsigned long>(0x80000002)))
