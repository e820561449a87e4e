// Resources of compiled resource files (.res) opened with LoadResourceModule.
// FindResourceExW picks the language the way the platform's loader does
// (Wine's order), LoadResource hands out the address of the data in the
// module's copy of the file, SizeofResource its size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/utf.h"
#include "platform/platform.h"
#include "platform/posix/internal/fd.h"
#include "platform/posix/internal/handle_set.h"
#include "platform/posix/resources/res_reader.h"
#include "platform/posix/resources/user_language.h"

namespace platform {

namespace {

using posix::ResourceEntry;
using posix::ResourceName;

// Resource files larger than this are not taken.
constexpr size_t kMaxResourceFileBytes = 64 * 1024 * 1024;

struct ResourceModule {
  std::vector<uint8_t> bytes;
  std::vector<ResourceEntry> entries;
};

posix::CHandleSet<ResourceModule> g_modules;

bool IsKnown(ModuleHandle module) { return g_modules.Contains(module); }

// An integer resource (MAKEINTRESOURCE), "#123", or a name compared without
// regard to case, as the platform compares them.
bool Matches(const ResourceName& stored, const char16_t* wanted) {
  const auto value = reinterpret_cast<uintptr_t>(wanted);
  if ((value >> 16) == 0) return stored.isId && stored.id == static_cast<uint16_t>(value);
  if (wanted[0] == u'#') {
    uint32_t id = 0;
    size_t i = 1;
    for (; wanted[i] >= u'0' && wanted[i] <= u'9' && id <= 0xFFFF; ++i) id = id * 10 + (wanted[i] - u'0');
    if (i == 1 || wanted[i] != 0 || id > 0xFFFF) return false;
    return stored.isId && stored.id == id;
  }
  if (stored.isId) return false;
  size_t i = 0;
  for (; wanted[i] != 0; ++i) {
    if (i >= stored.text.size() || ascii::ToUpper(stored.text[i]) != ascii::ToUpper(wanted[i])) return false;
  }
  return i == stored.text.size();
}

constexpr uint16_t MakeLanguage(uint16_t primary, uint16_t sub) {
  return static_cast<uint16_t>((sub << 10) | primary);
}
constexpr uint16_t Primary(uint16_t language) { return language & 0x3FF; }
constexpr uint16_t Sub(uint16_t language) { return language >> 10; }
constexpr uint16_t kLangNeutral = 0;
constexpr uint16_t kSublangNeutral = 0;
constexpr uint16_t kSublangSysDefault = 2;
constexpr uint16_t kLangEnglishUs = 0x0409;

void Push(std::vector<uint16_t>& list, uint16_t language) {
  if (std::find(list.begin(), list.end(), language) == list.end()) list.push_back(language);
}

// The languages to try, in order: the one asked for, its primary language
// with neutral sublanguage, neutral; for a neutral request also the user's
// (unless the system default was asked for), the system's and US English.
std::vector<uint16_t> LanguagesToTry(uint16_t language) {
  std::vector<uint16_t> list;
  Push(list, language);
  Push(list, MakeLanguage(Primary(language), kSublangNeutral));
  Push(list, MakeLanguage(kLangNeutral, kSublangNeutral));
  if (Primary(language) == kLangNeutral) {
    const posix::DefaultLanguages defaults = posix::ProcessDefaultLanguages();
    if (Sub(language) != kSublangSysDefault) {
      Push(list, defaults.user);  // the thread's locale starts as the user's
      Push(list, defaults.user);
      Push(list, MakeLanguage(Primary(defaults.user), kSublangNeutral));
    }
    Push(list, defaults.system);
    Push(list, MakeLanguage(Primary(defaults.system), kSublangNeutral));
    Push(list, kLangEnglishUs);
  }
  return list;
}

const ResourceEntry* FindEntry(const ResourceModule& module, const char16_t* type,
                               const char16_t* name, uint16_t language) {
  std::vector<const ResourceEntry*> candidates;
  for (const ResourceEntry& entry : module.entries) {
    if (Matches(entry.type, type) && Matches(entry.name, name)) {
      // A language listed twice keeps its first record, as a linker refuses
      // the second.
      const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                    [&](const ResourceEntry* c) { return c->language == entry.language; });
      if (!seen) candidates.push_back(&entry);
    }
  }
  if (candidates.empty()) return nullptr;
  for (const uint16_t wanted : LanguagesToTry(language)) {
    for (const ResourceEntry* entry : candidates) {
      if (entry->language == wanted) return entry;
    }
  }
  // A neutral request takes the first language of the resource (lowest id,
  // the order of a module's resource directory).
  if (Primary(language) != kLangNeutral) return nullptr;
  return *std::min_element(candidates.begin(), candidates.end(),
                           [](const ResourceEntry* a, const ResourceEntry* b) { return a->language < b->language; });
}

// The entry when resource is one of module's, else null.
const ResourceEntry* EntryOf(ModuleHandle module, ResourceHandle resource) {
  if (!IsKnown(module) || resource == nullptr) return nullptr;
  const auto* m = static_cast<const ResourceModule*>(module);
  const auto* entry = static_cast<const ResourceEntry*>(resource);
  if (m->entries.empty() || entry < m->entries.data() || entry >= m->entries.data() + m->entries.size()) {
    return nullptr;
  }
  return entry;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  const posix::CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  struct stat st;
  if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > kMaxResourceFileBytes) {
    return false;
  }
  return posix::ReadToEnd(file.Get(), static_cast<size_t>(st.st_size), kMaxResourceFileBytes,
                          bytes) == posix::ReadStatus::kRead;
}

}  // namespace

ResourceHandle FindResourceExW(ModuleHandle module, const char16_t* type, const char16_t* name,
                               uint16_t language) {
  // A null type or name is the integer resource 0, as MAKEINTRESOURCE(0) is.
  if (!IsKnown(module)) return nullptr;
  const ResourceEntry* entry =
      FindEntry(*static_cast<const ResourceModule*>(module), type, name, language);
  return const_cast<ResourceEntry*>(entry);
}

const void* LoadResource(ModuleHandle module, ResourceHandle resource) {
  const ResourceEntry* entry = EntryOf(module, resource);
  if (entry == nullptr) return nullptr;
  return static_cast<const ResourceModule*>(module)->bytes.data() + entry->offset;
}

uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) {
  const ResourceEntry* entry = EntryOf(module, resource);
  return entry == nullptr ? 0 : entry->size;
}

ModuleHandle LoadResourceModule(const char16_t* path) {
  if (path == nullptr) return nullptr;
  auto module = std::make_unique<ResourceModule>();
  if (!ReadFile(utf::Utf16ToUtf8(path), &module->bytes)) return nullptr;
  if (!posix::ParseResFile(module->bytes, &module->entries)) return nullptr;
  g_modules.Add(module.get());
  return module.release();
}

bool FreeResourceModule(ModuleHandle module) {
  if (!g_modules.Remove(module)) return false;
  delete static_cast<ResourceModule*>(module);
  return true;
}

}  // namespace platform
