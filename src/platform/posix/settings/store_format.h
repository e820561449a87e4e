// The settings store that stands in for the Windows registry: its keys and
// values in memory, and the text form they are kept in on disk.
//
// Text form (UTF-8, one item a line, "\n" or "\r\n"):
//
//   MemID3V1 registry 1
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Quorvel\Quorveltone\4.0\QVGlobal]
//   "Default CP"=dword:00000000
//   "Some bytes"=hex:e9,fd
//   "A text"=hex(1):41,00,00,00
//   @=hex(0):
//
// The first line names the format. A line "[path]" starts a key: the full path
// from its root, components separated by one backslash. Each following line
// "name"=data or @=data (the key's unnamed value) is a value of that key:
// dword:XXXXXXXX is type 4 with four bytes (hex digits of the number), hex: is
// type 3, hex(T): is type T (hex digits); the bytes are two hex digits each,
// separated by commas. In names the bytes below 0x20, 0x7F and the characters
// % " [ ] \ are written as %XX. Blank lines and lines starting with ';' are
// ignored. Every key is listed, also the ones that hold only subkeys. A
// UTF-8 byte-order mark before the first line is accepted and written back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::posix {

struct StoredValue {
  std::u16string name;  // empty for the key's unnamed value
  uint32_t type = 0;
  std::vector<uint8_t> data;

  // Takes the type and data of another value of the same name; the name keeps
  // its spelling.
  void TakeContent(StoredValue&& other);
};

struct StoredKey {
  std::u16string path;  // from the root, for example HKEY_LOCAL_MACHINE\SOFTWARE
  std::vector<StoredValue> values;

  StoredValue* FindValue(const std::u16string& name);
  // Sets the value of that name (any case): one already there keeps its
  // first spelling and takes the new type and data; a new one goes last.
  void SetValue(StoredValue value);
};

// The keys in the order they were listed or added, with an index by their
// case-folded paths, so that finding and adding a key take constant time and
// reading a store takes time in proportion to its size.
class CRegistryStore {
 public:
  const std::vector<StoredKey>& Keys() const { return m_keys; }
  StoredKey* FindKey(const std::u16string& path);
  // The key, added (with no values) when it is not there yet.
  StoredKey& AddKey(const std::u16string& path, bool* added);
  void Reserve(size_t keys);
  void Clear();

  // The text began with a UTF-8 byte-order mark, and is written with one.
  bool HasByteOrderMark() const { return m_bByteOrderMark; }
  void SetByteOrderMark(bool mark) { m_bByteOrderMark = mark; }

 private:
  std::vector<StoredKey> m_keys;
  std::unordered_map<std::u16string, size_t> m_keyIndex;  // folded path -> position
  bool m_bByteOrderMark = false;
};

// Limits the store keeps, as the registry does (key name: 256 units as the
// platform takes them, value name) or to bound what one file may make us
// allocate.
constexpr size_t kMaxKeyNameUnits = 256;
constexpr size_t kMaxValueNameUnits = 16383;
constexpr size_t kMaxValueBytes = 1024 * 1024;
constexpr size_t kMaxStoreFileBytes = 16 * 1024 * 1024;

// Key and value names compare without regard to case, as in the registry
// (letters of the Latin, Greek and Cyrillic scripts).
bool SameRegistryName(std::u16string_view a, std::u16string_view b);

// Reads the text form, in time linear in its length; false (and store left
// empty) when the text is not a well-formed store within the limits above.
// Empty text is an empty store.
bool ParseRegistryStore(std::string_view text, CRegistryStore* store);
std::string FormatRegistryStore(const CRegistryStore& store);

}  // namespace platform::posix
