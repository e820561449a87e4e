/*
 * Lists the DLLs a PE file imports by walking its headers in the file's bytes. Each header gives
 * the place of the next: DOS header, signature, file header, optional header, section table,
 * import table. Addresses in the import table are for the loaded image, so the sections are read
 * first to turn them into file offsets. Malformed headers or names give an empty list.
 */
#include "host/pe_imports_win32.h"

#include <windows.h>

#include <string_view>

#include "host/file_image.h"

namespace {

// The file offset of a relative virtual address, through the section that
// holds it; 0 when none does.
size_t FileOffset(const std::vector<IMAGE_SECTION_HEADER>& sections, DWORD rva) {
  for (const IMAGE_SECTION_HEADER& section : sections) {
    const DWORD size = section.Misc.VirtualSize != 0 ? section.Misc.VirtualSize
                                                     : section.SizeOfRawData;
    // Subtracting after the first test avoids the overflow that adding address and size could
    // cause. With a section at 0x2000 stored at 0x600, address 0x2010 gives 0x610.
    if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
      return section.PointerToRawData + (rva - section.VirtualAddress);
    }
  }
  return 0;
}

}  // namespace

std::vector<std::string> ImportedDllNames(const std::filesystem::path& path) {
  const std::vector<char> file = ReadFileImage(path);
  IMAGE_DOS_HEADER dos;
  DWORD signature;
  IMAGE_FILE_HEADER header;
  WORD magic;
  if (!ReadAt(file, 0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      !ReadAt(file, dos.e_lfanew, &signature) || signature != IMAGE_NT_SIGNATURE ||
      !ReadAt(file, dos.e_lfanew + sizeof signature, &header)) {
    return {};
  }
  const size_t optional = dos.e_lfanew + sizeof signature + sizeof header;
  // The magic tells the 32-bit layout from the 64-bit one; the data directories lie at different
  // offsets in them.
  if (!ReadAt(file, optional, &magic)) return {};
  IMAGE_DATA_DIRECTORY imports{};
  if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    IMAGE_OPTIONAL_HEADER32 h;
    if (!ReadAt(file, optional, &h) || h.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
      return {};
    }
    imports = h.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    IMAGE_OPTIONAL_HEADER64 h;
    if (!ReadAt(file, optional, &h) || h.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
      return {};
    }
    imports = h.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  } else {
    return {};
  }
  std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
  for (size_t i = 0; i < sections.size(); ++i) {
    // The section table starts after the optional header's size as the file states it, which can
    // differ from the structure's size.
    if (!ReadAt(file, optional + header.SizeOfOptionalHeader + i * sizeof(IMAGE_SECTION_HEADER),
                &sections[i])) {
      return {};
    }
  }
  std::vector<std::string> names;
  const size_t table = FileOffset(sections, imports.VirtualAddress);
  if (imports.VirtualAddress == 0 || table == 0) return names;
  IMAGE_IMPORT_DESCRIPTOR entry;
  // A descriptor without a name ends the table; so does the end of the file.
  for (size_t at = table; ReadAt(file, at, &entry) && entry.Name != 0; at += sizeof entry) {
    const size_t name = FileOffset(sections, entry.Name);
    // One bad name discards those already collected.
    if (name == 0 || name >= file.size()) return {};
    const size_t end = std::string_view(file.data() + name, file.size() - name).find('\0');
    if (end == std::string_view::npos) return {};
    names.emplace_back(file.data() + name, end);
  }
  return names;
}
