// The POSIX settings store behind the registry functions: arbitrary store
// files, then the code-page setting read (and created) as the conversion
// methods read it, then a value written and read back through the registry
// functions. The store is a scratch file (MEMID3V1_REGISTRY_FILE), as in the
// localisation tests.
//
// Input: a byte picking the value's name (bit 0: "Default CP", else a name
// from the input) and whether to write at all (bit 1), 32 bits of type, a
// byte count and the value's bytes, a byte count and the name's units (one
// byte each), then the store file's bytes (the rest).
//
// Properties:
//  - the text form reads back as it was written: formatting a parsed store
//    and parsing it again gives the same keys and values;
//  - a damaged store (one that does not parse) is never changed, and the
//    setting reads as 0;
//  - a well-formed store with a "Default CP" of at most 4 bytes gives its
//    bytes as the code page (low-order first) and is not changed; otherwise
//    the code page is 0 and the store then holds "Default CP" = REG_DWORD 0,
//    with every other key and value it held before;
//  - a value written reads back with its type and bytes: a size query gives
//    its size, a buffer one byte short gives ERROR_MORE_DATA and is left as
//    it was, nothing is written outside the buffer.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "localize/default_code_page.h"
#include "platform/platform.h"
#include "platform/posix/settings/store_format.h"

namespace {

using platform::posix::CRegistryStore;
using platform::posix::StoredKey;
using platform::posix::StoredValue;

const char16_t kSubKey[] = u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";
const char16_t kKeyPath[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";
const char16_t kValueName[] = u"Default CP";

class ScratchStore {
 public:
  ScratchStore() {
    // Shared memory where there is some: the store is rewritten at every run.
    char folder[] = "/dev/shm/memid3v1-fuzz-store-XXXXXX";
    char fallback[] = "/tmp/memid3v1-fuzz-store-XXXXXX";
    const char* made = ::mkdtemp(folder);
    if (made == nullptr) made = ::mkdtemp(fallback);
    if (made == nullptr) std::abort();
    m_folder = made;
    m_path = m_folder + "/registry";
    ::setenv("MEMID3V1_REGISTRY_FILE", m_path.c_str(), 1);
  }
  ~ScratchStore() {
    ::unlink(m_path.c_str());
    ::unlink((m_path + ".lock").c_str());
    ::rmdir(m_folder.c_str());
  }
  void Write(const std::string& bytes) const {
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read() const {
    std::ifstream file(m_path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string m_folder;
  std::string m_path;
};

bool SameStore(CRegistryStore& a, CRegistryStore& b) {
  if (a.HasByteOrderMark() != b.HasByteOrderMark() || a.Keys().size() != b.Keys().size()) {
    return false;
  }
  for (size_t i = 0; i < a.Keys().size(); ++i) {
    const StoredKey& x = a.Keys()[i];
    const StoredKey& y = b.Keys()[i];
    if (x.path != y.path || x.values.size() != y.values.size()) return false;
    for (size_t k = 0; k < x.values.size(); ++k) {
      if (x.values[k].name != y.values[k].name || x.values[k].type != y.values[k].type ||
          x.values[k].data != y.values[k].data) {
        return false;
      }
    }
  }
  return true;
}

// True when every key and value of before is in after, but for the setting.
bool KeepsAllBut(CRegistryStore& before, CRegistryStore& after) {
  for (const StoredKey& key : before.Keys()) {
    StoredKey* kept = after.FindKey(key.path);
    if (kept == nullptr) return false;
    const bool settingsKey = platform::posix::SameRegistryName(key.path, kKeyPath);
    for (const StoredValue& value : key.values) {
      if (settingsKey && platform::posix::SameRegistryName(value.name, kValueName)) continue;
      const StoredValue* same = kept->FindValue(value.name);
      if (same == nullptr || same->type != value.type || same->data != value.data) return false;
    }
  }
  return true;
}

const StoredValue* Setting(CRegistryStore& store) {
  StoredKey* key = store.FindKey(kKeyPath);
  return key == nullptr ? nullptr : key->FindValue(kValueName);
}

unsigned int CodePageOf(const std::vector<uint8_t>& data) {
  unsigned int value = 0;
  for (size_t i = 0; i < data.size() && i < 4; ++i) value |= static_cast<unsigned int>(data[i]) << (8 * i);
  return value;
}

void CheckReadBack(const char16_t* name, uint32_t type, const std::vector<uint8_t>& data) {
  platform::KeyHandle key = nullptr;
  FUZZ_CHECK(platform::RegOpenKeyExW(platform::KeyLocalMachine(), kSubKey, 0, platform::kKeyRead,
                                     &key) == platform::kErrorSuccess,
             "a key written can be opened");
  uint32_t storedType = 0;
  uint32_t size = 0;
  FUZZ_CHECK(platform::RegQueryValueExW(key, name, nullptr, &storedType, nullptr, &size) ==
                 platform::kErrorSuccess,
             "a value written can be queried");
  FUZZ_CHECK(storedType == type && size == data.size(), "the size query gives type and size");

  fuzz::GuardedBuffer<uint8_t> roomy(size + 4, 0xA5);
  uint32_t roomySize = size + 4;
  FUZZ_CHECK(platform::RegQueryValueExW(key, name, nullptr, nullptr, roomy.Data(), &roomySize) ==
                 platform::kErrorSuccess,
             "a value reads into a large buffer");
  FUZZ_CHECK(roomySize == size && roomy.GuardsIntact() && roomy.UntouchedFrom(size + 2) &&
                 (size == 0 || std::memcmp(roomy.Data(), data.data(), size) == 0),
             "a value reads back as written, within its buffer");

  if (size > 0) {
    fuzz::GuardedBuffer<uint8_t> small(size - 1, 0xA5);
    uint32_t smallSize = size - 1;
    FUZZ_CHECK(platform::RegQueryValueExW(key, name, nullptr, nullptr, small.Data(), &smallSize) ==
                   platform::kErrorMoreData,
               "a buffer one byte short gives ERROR_MORE_DATA");
    FUZZ_CHECK(smallSize == size && small.GuardsIntact() && small.UntouchedFrom(0),
               "a buffer too small is left as it was");
  }
  platform::RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  static const ScratchStore store;
  fuzz::Input in(input, inputSize);
  const uint8_t flags = in.Byte();
  const uint32_t type = in.U32();
  const std::vector<uint8_t> data = in.Bytes(in.Byte());
  const std::vector<uint8_t> nameBytes = in.Bytes(in.Byte() % 32);
  const std::vector<uint8_t> fileBytes = in.Rest();
  const std::string file(fileBytes.begin(), fileBytes.end());

  store.Write(file);
  CRegistryStore before;
  const bool wellFormed = platform::posix::ParseRegistryStore(file, &before);
  if (wellFormed) {
    CRegistryStore again;
    FUZZ_CHECK(platform::posix::ParseRegistryStore(platform::posix::FormatRegistryStore(before), &again),
               "a formatted store parses");
    FUZZ_CHECK(SameStore(before, again), "a store reads back as it was formatted");
  }

  unsigned int codePage = 0;
  localize::ReadDefaultCodePage(&codePage);
  const std::string afterRead = store.Read();
  if (!wellFormed) {
    FUZZ_CHECK(codePage == 0, "a damaged store gives code page 0");
    FUZZ_CHECK(afterRead == file, "a damaged store is never changed");
  } else if (const StoredValue* setting = Setting(before); setting != nullptr && setting->data.size() <= 4) {
    FUZZ_CHECK(codePage == CodePageOf(setting->data), "the setting's bytes are the code page");
    FUZZ_CHECK(afterRead == file, "reading the setting changes nothing");
  } else {
    FUZZ_CHECK(codePage == 0, "a missing or long setting gives code page 0");
    CRegistryStore after;
    FUZZ_CHECK(platform::posix::ParseRegistryStore(afterRead, &after), "the store stays well-formed");
    const StoredValue* created = Setting(after);
    FUZZ_CHECK(created != nullptr && created->type == platform::kRegDword &&
                   created->data == std::vector<uint8_t>(4, 0),
               "the setting is created as REG_DWORD 0");
    FUZZ_CHECK(KeepsAllBut(before, after), "creating the setting loses nothing");
  }

  if ((flags & 2) == 0) return 0;
  const std::u16string name = (flags & 1) != 0 ? std::u16string(kValueName)
                                               : std::u16string(nameBytes.begin(), nameBytes.end());
  const std::string beforeWrite = store.Read();
  platform::KeyHandle key = nullptr;
  const int32_t created = platform::RegCreateKeyW(platform::KeyLocalMachine(), kSubKey, &key);
  if (!wellFormed) {
    FUZZ_CHECK(created != platform::kErrorSuccess, "a damaged store refuses a new key");
    FUZZ_CHECK(store.Read() == beforeWrite, "a damaged store is never changed");
    return 0;
  }
  FUZZ_CHECK(created == platform::kErrorSuccess, "the key can be created");
  const int32_t set = platform::RegSetValueExW(key, name.c_str(), 0, type, data.data(),
                                               static_cast<uint32_t>(data.size()));
  platform::RegCloseKey(key);
  FUZZ_CHECK(set == platform::kErrorSuccess, "a value can be written");
  // A name with a zero unit inside is cut there, as the text it is.
  const std::u16string stored = name.substr(0, name.find(u'\0'));
  CheckReadBack(stored.c_str(), type, data);

  unsigned int again = 0;
  localize::ReadDefaultCodePage(&again);
  if (platform::posix::SameRegistryName(stored, kValueName) && data.size() <= 4) {
    FUZZ_CHECK(again == CodePageOf(data), "a setting written is the code page read");
  } else if (!platform::posix::SameRegistryName(stored, kValueName)) {
    FUZZ_CHECK(again == codePage, "another value leaves the setting as it was");
  }
  return 0;
}
