/*
 * Lists the names a shared library offers to the dynamic linker by parsing its 64-bit ELF file, so
 * the library need not be loaded. The walk goes from the file header to the section headers, then
 * through the dynamic symbols to their string table.
 */
#include <elf.h>

#include <cstring>

#include "localize/module_exports.h"
#include "host/file_image.h"
#include "host/module_loader.h"

std::vector<std::string> ExportedNames(const std::string& baseName) {
  const std::vector<char> file = ReadFileImage(ProgramFolder() / ModuleFileName(baseName));
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (!ReadAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    return names;
  }
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr symbols, strings;
    if (!ReadAt(file, header.e_shoff + i * header.e_shentsize, &symbols)) return {};
    if (symbols.sh_type != SHT_DYNSYM) continue;
    // sh_link is the index of the string table that holds these symbols' names.
    if (!ReadAt(file, header.e_shoff + symbols.sh_link * header.e_shentsize, &strings)) return {};
    // Symbol 0 is the reserved null entry, so the walk starts one entry in.
    for (size_t at = symbols.sh_offset + sizeof(Elf64_Sym);
         at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      if (!ReadAt(file, at, &symbol)) return {};
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      const bool bound = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
      if (symbol.st_shndx == SHN_UNDEF || !bound ||
          ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) {
        continue;
      }
      const size_t name = strings.sh_offset + symbol.st_name;
      // A name past the end of the file drops the whole list, not just this one.
      if (name >= file.size()) return {};
      names.emplace_back(file.data() + name, strnlen(file.data() + name, file.size() - name));
    }
  }
  return names;
}
