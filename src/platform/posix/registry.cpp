// The registry functions over the module's settings store (registry_file.h).
// Results follow the platform's: the error codes, the handles, and how
// RegQueryValueExW fills its buffer.
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/internal/handle_set.h"
#include "platform/posix/settings/store_file.h"
#include "platform/posix/settings/store_format.h"

namespace platform {

namespace {

using posix::CRegistryStore;
using posix::StoredKey;
using posix::StoredValue;

constexpr uint32_t kMaximumAllowed = 0x02000000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericExecute = 0x20000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericRead = 0x80000000;

const std::u16string kLocalMachineName = u"HKEY_LOCAL_MACHINE";
// The value of HKEY_LOCAL_MACHINE on Windows; never a heap address.
KeyHandle const kLocalMachine = reinterpret_cast<KeyHandle>(static_cast<uintptr_t>(0x80000002u));

struct OpenKey {
  std::u16string path;
  uint32_t access;
};

posix::CHandleSet<OpenKey> g_handles;

uint32_t EffectiveAccess(uint32_t access) {
  if (access & (kMaximumAllowed | kGenericAll)) return kKeyAllAccess;
  uint32_t result = access & 0xFFFFFF;
  if (access & (kGenericRead | kGenericExecute)) result |= kKeyRead;
  if (access & kGenericWrite) result |= kKeyWrite;
  return result;
}

// The key's path and access, false for a handle that is not open.
bool Resolve(KeyHandle key, std::u16string* path, uint32_t* access) {
  if (key == kLocalMachine) {
    *path = kLocalMachineName;
    *access = kKeyAllAccess;
    return true;
  }
  return g_handles.With(key, [&](const OpenKey& open) {
    *path = open.path;
    *access = open.access;
  });
}

KeyHandle NewHandle(const std::u16string& path, uint32_t access) {
  auto* key = new OpenKey{path, access};
  g_handles.Add(key);
  return key;
}

// Appends the components of subKey to path (and lists them in components).
// Runs of backslashes separate components and a trailing one is allowed; a
// leading one is a bad path, as the platform has it.
int32_t JoinPath(const std::u16string& base, const char16_t* subKey, std::u16string* path,
                 std::vector<std::u16string>* components = nullptr) {
  *path = base;
  if (subKey == nullptr || subKey[0] == 0) return kErrorSuccess;
  if (subKey[0] == u'\\') return kErrorBadPathname;
  const std::u16string text(subKey);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(u'\\', i);
    if (end == std::u16string::npos) end = text.size();
    if (end - i > posix::kMaxKeyNameUnits) return kErrorInvalidParameter;
    *path += u'\\';
    path->append(text, i, end - i);
    if (components != nullptr) components->push_back(text.substr(i, end - i));
    i = end;
    while (i < text.size() && text[i] == u'\\') ++i;
  }
  return kErrorSuccess;
}

bool KeyExists(CRegistryStore& store, const std::u16string& path) {
  return posix::SameRegistryName(path, kLocalMachineName) || store.FindKey(path) != nullptr;
}

bool IsStringType(uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

}  // namespace

KeyHandle KeyLocalMachine() { return kLocalMachine; }

int32_t RegOpenKeyExW(KeyHandle key, const char16_t* subKey, uint32_t /*options*/,
                      uint32_t access, KeyHandle* result) {
  if (result == nullptr) return kErrorInvalidParameter;
  *result = nullptr;
  std::u16string base;
  uint32_t baseAccess = 0;
  if (!Resolve(key, &base, &baseAccess)) return kErrorInvalidHandle;
  std::u16string path;
  const int32_t joined = JoinPath(base, subKey, &path);
  if (joined != kErrorSuccess) return joined;
  CRegistryStore store;
  const int32_t read = posix::ReadRegistryStore(&store);
  if (read != kErrorSuccess) return read;
  if (!KeyExists(store, path)) return kErrorFileNotFound;
  *result = NewHandle(path, EffectiveAccess(access));
  return kErrorSuccess;
}

int32_t RegCreateKeyW(KeyHandle key, const char16_t* subKey, KeyHandle* result) {
  if (result == nullptr) return kErrorInvalidParameter;
  std::u16string base;
  uint32_t baseAccess = 0;
  if (!Resolve(key, &base, &baseAccess)) return kErrorInvalidHandle;
  std::u16string path;
  std::vector<std::u16string> components;
  const int32_t joined = JoinPath(base, subKey, &path, &components);
  if (joined != kErrorSuccess) return joined;
  // No subkey: a new handle to the key itself.
  if (components.empty()) {
    CRegistryStore store;
    const int32_t read = posix::ReadRegistryStore(&store);
    if (read != kErrorSuccess) return read;
    if (!KeyExists(store, path)) return kErrorKeyDeleted;
    *result = NewHandle(path, kKeyAllAccess);
    return kErrorSuccess;
  }
  const int32_t updated = posix::UpdateRegistryStore([&](CRegistryStore& store, bool* changed) {
    if (!KeyExists(store, base)) return kErrorKeyDeleted;
    // Each new key is named under its parent's own spelling, as a key's full
    // name is its parent's name and its own.
    const StoredKey* parent = store.FindKey(base);
    std::u16string current = parent != nullptr ? parent->path : base;
    for (const std::u16string& component : components) {
      const std::u16string candidate = current + u'\\' + component;
      if (const StoredKey* existing = store.FindKey(candidate)) {
        current = existing->path;
        continue;
      }
      bool added = false;
      store.AddKey(candidate, &added);
      *changed = true;
      current = candidate;
    }
    return kErrorSuccess;
  });
  if (updated != kErrorSuccess) return updated;
  *result = NewHandle(path, kKeyAllAccess);
  return kErrorSuccess;
}

int32_t RegQueryValueExW(KeyHandle key, const char16_t* valueName, uint32_t* reserved,
                         uint32_t* type, uint8_t* data, uint32_t* dataSize) {
  if ((data != nullptr && dataSize == nullptr) || reserved != nullptr) {
    return kErrorInvalidParameter;
  }
  std::u16string path;
  uint32_t access = 0;
  if (!Resolve(key, &path, &access)) return kErrorInvalidHandle;
  if ((access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  CRegistryStore store;
  const int32_t read = posix::ReadRegistryStore(&store);
  if (read != kErrorSuccess) return read;
  StoredKey* stored = store.FindKey(path);
  if (stored == nullptr && !posix::SameRegistryName(path, kLocalMachineName)) {
    return kErrorKeyDeleted;
  }
  const StoredValue* value =
      stored == nullptr ? nullptr : stored->FindValue(valueName == nullptr ? u"" : valueName);
  if (value == nullptr) return kErrorFileNotFound;
  const auto size = static_cast<uint32_t>(value->data.size());
  int32_t result = kErrorSuccess;
  if (data != nullptr) {
    if (size > *dataSize) {
      // Too small: the buffer is left as it was, the size needed is reported.
      result = kErrorMoreData;
    } else {
      if (size != 0) std::memcpy(data, value->data.data(), size);
      // A text whose last unit is not zero gets a terminator when there is
      // room for one, as the platform does.
      if (IsStringType(value->type) && size >= 2 && size + 2 <= *dataSize &&
          (data[size - 2] != 0 || data[size - 1] != 0)) {
        data[size] = 0;
        data[size + 1] = 0;
      }
    }
  }
  if (type != nullptr) *type = value->type;
  if (dataSize != nullptr) *dataSize = size;
  return result;
}

int32_t RegSetValueExW(KeyHandle key, const char16_t* valueName, uint32_t /*reserved*/,
                       uint32_t type, const uint8_t* data, uint32_t dataSize) {
  if (data == nullptr && dataSize != 0) return kErrorNoAccess;
  std::u16string path;
  uint32_t access = 0;
  if (!Resolve(key, &path, &access)) return kErrorInvalidHandle;
  if ((access & kKeySetValue) == 0) return kErrorAccessDenied;
  const std::u16string name = valueName == nullptr ? u"" : valueName;
  if (name.size() > posix::kMaxValueNameUnits || dataSize > posix::kMaxValueBytes) {
    return kErrorInvalidParameter;
  }
  // The bytes are stored as given; unlike the platform, a text's count is
  // never stretched to take in a terminator beyond the caller's count.
  return posix::UpdateRegistryStore([&](CRegistryStore& store, bool* changed) {
    StoredKey* stored = store.FindKey(path);
    if (stored == nullptr) {
      if (!posix::SameRegistryName(path, kLocalMachineName)) return kErrorKeyDeleted;
      bool added = false;
      stored = &store.AddKey(kLocalMachineName, &added);
    }
    stored->SetValue(StoredValue{name, type, std::vector<uint8_t>(data, data + dataSize)});
    *changed = true;
    return kErrorSuccess;
  });
}

int32_t RegCloseKey(KeyHandle key) {
  if (key == kLocalMachine) return kErrorSuccess;
  if (!g_handles.Remove(key)) return kErrorInvalidHandle;
  delete static_cast<OpenKey*>(key);
  return kErrorSuccess;
}

}  // namespace platform
