// A minimal host: loads the MemID3V1 module, decodes the ID3v1 tag at the end
// of one file and prints its fields. Genre names come from "DbParams.ini"
// beside this program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "MemID3V1/TagMemory.h"
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
// From this program's folder only (and the system's), never from the current
// folder or PATH; the DLLs the module imports are looked for the same way.
#define LOAD_MODULE() \
  LoadLibraryExW(L"MemID3V1.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32)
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

// The file named on the command line, opened for reading, and its name in
// UTF-8 for messages. On Windows the command line is read as UTF-16, so that
// names outside the ANSI code page open too.
struct NamedFile {
  std::FILE* file = nullptr;
  std::string name;
};

NamedFile OpenArgument(int argc, char** argv) {
  NamedFile named;
#ifdef _WIN32
  (void)argc, (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != 2) return LocalFree(wide), named;
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide[1], -1, nullptr, 0, nullptr, nullptr);
  named.name.resize(size > 0 ? size - 1 : 0);
  WideCharToMultiByte(CP_UTF8, 0, wide[1], -1, named.name.data(), size, nullptr, nullptr);
  named.file = _wfopen(wide[1], L"rb");
  LocalFree(wide);
#else
  if (argc != 2) return named;
  named.name = argv[1];
  named.file = std::fopen(argv[1], "rb");
#endif
  return named;
}

int main(int argc, char** argv) {
  NamedFile in = OpenArgument(argc, argv);
  if (in.name.empty()) return std::fprintf(stderr, "usage: print_tag FILE\n"), 2;
  if (in.file == nullptr) {
    return std::fprintf(stderr, "%s: cannot open: %s\n", in.name.c_str(), std::strerror(errno)), 1;
  }
  uint8_t last[128];
  const bool hasTag = std::fseek(in.file, -128, SEEK_END) == 0 &&
                      std::fread(last, 1, sizeof last, in.file) == sizeof last &&
                      std::memcmp(last, "TAG", 3) == 0;
  const bool readError = std::ferror(in.file) != 0;
  std::fclose(in.file);
  if (readError) return std::fprintf(stderr, "%s: cannot read\n", in.name.c_str()), 1;
  if (!hasTag) return std::fprintf(stderr, "%s: no ID3v1 tag\n", in.name.c_str()), 1;

  auto module = LOAD_MODULE();
  auto create = module ? reinterpret_cast<PFN_NewITagMemory>(FIND(module, MEMID3V1_NEW_ITAG_MEMORY)) : nullptr;
  auto destroy = module ? reinterpret_cast<PFN_DeleteITagMemory>(FIND(module, MEMID3V1_DELETE_ITAG_MEMORY)) : nullptr;
  ITagMemory* tags = create && destroy ? create() : nullptr;
  if (tags == nullptr) return std::fprintf(stderr, "cannot load the MemID3V1 module\n"), 1;

  CMemBlock block;  // the host's own block, which the module only reads
  block.pData = new uint8_t[128];
  block.nSize = 128;
  std::memcpy(block.pData, last, 128);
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
