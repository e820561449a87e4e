/*
 * Lists a DLL's exported names from its image in memory, following the headers to the export
 * directory; the offsets there are relative to the module's base.
 */
#include <windows.h>

#include "localize/module_exports.h"

std::vector<std::string> ExportedNames(const std::string& baseName) {
  std::vector<std::string> names;
  const std::wstring file = std::wstring(baseName.begin(), baseName.end()) + L".dll";
  // GetModuleHandleW loads nothing, so a DLL that is not yet in the process gives an empty list.
  const auto* base = reinterpret_cast<const uint8_t*>(::GetModuleHandleW(file.c_str()));
  if (base == nullptr) return names;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0) return names;
  const auto* directory =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  for (DWORD i = 0; i < directory->NumberOfNames; ++i) {
    // The name is copied, so the list outlives the module.
    names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
  }
  return names;
}
