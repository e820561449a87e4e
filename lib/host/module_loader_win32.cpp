#include <windows.h>

#include <set>
#include <system_error>

#include "host/module_loader.h"
#include "host/pe_imports_win32.h"

namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Utf8(const std::wstring& text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                          nullptr, nullptr);
  }
  return out;
}

// The system's text for an error code, without its line end.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", n);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) message = L"unknown error";
  return Utf8(message) + " (error " + std::to_string(code) + ")";
}

// The only folders a module and the DLLs it imports are loaded from: the
// program's own and the system's, never the current folder or PATH (where
// anyone may have put a DLL by the same name).
constexpr DWORD kSearchFolders = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

// Where the load would find a DLL: the loaded one, or the first of the
// program's folder and the system's that holds it; empty when none.
std::filesystem::path FindDll(const std::string& name) {
  wchar_t found[MAX_PATH];
  if (HMODULE loaded = ::GetModuleHandleW(Wide(name).c_str()); loaded != nullptr) {
    const DWORD n = ::GetModuleFileNameW(loaded, found, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::filesystem::path() : std::filesystem::path(found);
  }
  const UINT n = ::GetSystemDirectoryW(found, MAX_PATH);
  const std::filesystem::path system = n == 0 || n >= MAX_PATH ? std::filesystem::path() : found;
  for (const std::filesystem::path& folder : {ProgramFolder(), system}) {
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / name, error)) return folder / name;
  }
  return std::filesystem::path();
}

// The DLLs that file needs and that cannot be found, with those that its
// imports from its own folder need in turn (the C++ runtime beside QVBase).
void MissingImports(const std::filesystem::path& file, std::set<std::string>* seen,
                    std::string* missing) {
  for (const std::string& name : ImportedDllNames(file)) {
    if (!seen->insert(name).second) continue;
    const std::filesystem::path found = FindDll(name);
    if (found.empty()) {
      *missing += (missing->empty() ? "" : ", ") + name;
    } else if (found.parent_path() == file.parent_path()) {
      MissingImports(found, seen, missing);
    }
  }
}

}  // namespace

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = 0;
  while ((n = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(n);
  return std::filesystem::path(path).parent_path();
}

std::string ModuleFileName(const std::string& baseName) { return baseName + ".dll"; }

CLoadedModule::CLoadedModule(const std::string& baseName)
    : m_path(ProgramFolder() / ModuleFileName(baseName)) {
  // A full path: no DLL of that name elsewhere (the system's folders, PATH)
  // is taken instead; the DLLs it imports come from the program's folder and
  // the system's only.
  const std::string name = ModuleFileName(baseName);
  m_pHandle = ::LoadLibraryExW(m_path.c_str(), nullptr, kSearchFolders);
  if (m_pHandle != nullptr) return;
  const DWORD code = ::GetLastError();
  m_error = name + ": " + SystemMessage(code);
  std::error_code ignored;
  if (!std::filesystem::exists(m_path, ignored)) {
    m_error += "; no " + name + " beside the program";
    return;
  }
  std::set<std::string> seen;
  std::string missing;
  MissingImports(m_path, &seen, &missing);
  if (!missing.empty()) m_error += "; " + name + " needs " + missing + ", not found";
}

CLoadedModule::~CLoadedModule() {
  if (m_pHandle != nullptr) ::FreeLibrary(static_cast<HMODULE>(m_pHandle));
}

void* CLoadedModule::Symbol(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_pHandle), name));
}
