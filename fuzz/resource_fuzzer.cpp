// The compiled-resource (.res) reader and the string lookups, through the
// module's exports: LoadResourceModule on an arbitrary file, then
// GetStringFromID in both forms, then FreeResourceModule.
//
// Input: a byte with how many extra string ids to ask for (bits 0-3), those
// ids (32 bits each), then the file's bytes (the rest). Ids 0 to 47 are
// always asked for: entries of the first three string-table blocks.
//
// Properties:
//  - a file that is refused gives a null handle; a null handle finds nothing;
//  - the pointer form finds a text exactly when the string form does;
//  - found: a buffer of n + 1 units (an allocation of exactly that size),
//    the last one zero; the string form holds the same text up to its first
//    zero unit; not found: a null pointer, and the default text;
//  - a handle is released once: FreeResourceModule gives 1, then 0.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "fuzz_support.h"

namespace {

using WideString = std::basic_string<unsigned short>;

class ScratchFile {
 public:
  ScratchFile() {
    char folder[] = "/tmp/memid3v1-fuzz-resource-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    m_folder = folder;
    m_path = m_folder + "/strings.res";
  }
  ~ScratchFile() {
    ::unlink(m_path.c_str());
    ::rmdir(m_folder.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_path;
};

void Lookup(DQVLocalizeDll& strings, unsigned int id, bool canFind) {
  unsigned short* text = reinterpret_cast<unsigned short*>(1);
  const int byPointer = strings.GetStringFromID(id, &text);
  const WideString fallback = {'d', 'e', 'f'};
  WideString found = {'x'};
  const int byString = strings.GetStringFromID(id, found, fallback);
  FUZZ_CHECK(byPointer == byString, "both forms agree on whether a string is there");
  if (byPointer != 0) {
    FUZZ_CHECK(byPointer == -1 && text == nullptr, "not found: -1 and a null pointer");
    FUZZ_CHECK(found == fallback, "not found: the default text");
    return;
  }
  FUZZ_CHECK(canFind, "a null handle finds nothing");
  FUZZ_CHECK(text != nullptr, "found: a buffer");
#if defined(MEMID3V1_FUZZ_ASAN)
  const size_t bytes = __sanitizer_get_allocated_size(text);
  FUZZ_CHECK(bytes >= 2 && bytes % 2 == 0, "found: whole units");
  const size_t units = bytes / 2;
  FUZZ_CHECK(text[units - 1] == 0, "found: the last unit is zero");
#endif
  size_t length = 0;
  while (text[length] != 0) ++length;
  FUZZ_CHECK(found == WideString(text, length), "the string form holds the text to its first zero");
  ::operator delete(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  std::vector<unsigned int> ids;
  for (unsigned int id = 0; id < 48; ++id) ids.push_back(id);
  const unsigned extra = in.Byte() % 16;
  for (unsigned i = 0; i < extra; ++i) ids.push_back(in.U32());
  const std::vector<uint8_t> bytes = in.Rest();

  static const ScratchFile file;
  std::ofstream(file.Path(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::u16string path(file.Path().begin(), file.Path().end());

  void* module = LoadResourceModule(path.c_str());
  DQVLocalizeDll strings{0, module};
  for (unsigned int id : ids) Lookup(strings, id, module != nullptr);
  if (module != nullptr) {
    FUZZ_CHECK(FreeResourceModule(module) == 1, "a handle is released");
    FUZZ_CHECK(FreeResourceModule(module) == 0, "a handle is released only once");
  }
  FUZZ_CHECK(FreeResourceModule(nullptr) == 0, "a null handle is no module");
  return 0;
}
