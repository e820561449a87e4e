// A minimal host: loads the MemID3V1 module, decodes the ID3v1 tag at the end
// of one file and prints its fields. Genre names come from "DbParams.ini"
// beside this program.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "MemID3V1/TagMemory.h"
#ifdef _WIN32
#include <windows.h>
#define LOAD_MODULE() LoadLibraryW(L"MemID3V1.dll")
#define FIND(module, name) reinterpret_cast<void*>(GetProcAddress(module, name))
#define UNLOAD_MODULE(module) FreeLibrary(module)
#else
#include <dlfcn.h>
#define LOAD_MODULE() dlopen("libMemID3V1.so.1", RTLD_NOW)
#define FIND(module, name) dlsym(module, name)
#define UNLOAD_MODULE(module) dlclose(module)
#endif

// A tag value, UTF-16 up to its terminator, printed as UTF-8 (ID3v1 text
// comes from code pages within the Basic Multilingual Plane).
void Print(const char* label, const TagAttribute* value) {
  std::printf("%-8s", label);
  for (int i = 0; value->pData != nullptr && i + 1 < value->nLength; i += 2) {
    const unsigned c = value->pData[i] | value->pData[i + 1] << 8;
    if (c == 0) break;
    if (c < 0x80) std::putchar(c);
    else if (c < 0x800) std::printf("%c%c", 0xC0 | c >> 6, 0x80 | (c & 63));
    else std::printf("%c%c%c", 0xE0 | c >> 12, 0x80 | (c >> 6 & 63), 0x80 | (c & 63));
  }
  std::putchar('\n');
}

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: print_tag FILE\n"), 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
  if (file.size() < 128 || std::memcmp(&file[file.size() - 128], "TAG", 3) != 0) {
    return std::fprintf(stderr, "%s: no ID3v1 tag\n", argv[1]), 1;
  }
  auto module = LOAD_MODULE();
  auto create = module ? reinterpret_cast<PFN_NewITagMemory>(FIND(module, MEMID3V1_NEW_ITAG_MEMORY)) : nullptr;
  auto destroy = module ? reinterpret_cast<PFN_DeleteITagMemory>(FIND(module, MEMID3V1_DELETE_ITAG_MEMORY)) : nullptr;
  ITagMemory* tags = create && destroy ? create() : nullptr;
  if (tags == nullptr) return std::fprintf(stderr, "cannot load the MemID3V1 module\n"), 1;

  CMemBlock block;  // the host's own block, which the module only reads
  block.pData = new uint8_t[128];
  block.nSize = 128;
  std::memcpy(block.pData, &file[file.size() - 128], 128);
  CTag* tag = tags->MemoryToTag(&block, nullptr, 0);  // null list: every field
  const bool decoded = tag != nullptr;
  if (decoded) {
    const struct { const char* label; TagAttributeId id; } fields[] = {
        {"Title", ATTR_TITLE}, {"Artist", ATTR_ARTIST}, {"Album", ATTR_ALBUM}, {"Year", ATTR_YEAR},
        {"Comment", ATTR_COMMENT}, {"Track", ATTR_TRACK}, {"Genre", ATTR_GENRE}};
    for (const auto& field : fields) Print(field.label, tag->GetAttribute(field.id));
    tags->ReleaseTag(tag);  // what the module made, the module frees
  }
  destroy(tags);
  UNLOAD_MODULE(module);
  return decoded ? 0 : 1;
}
