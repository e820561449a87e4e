#include "id3v1/genre_index.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"
#include "common/wide_text.h"
#include "id3v1/genre_keys.h"
#include "id3v1/genre_table.h"

namespace id3v1 {

namespace {

// Every unit that a case-insensitive compare may take as equal to another
// unit hashes alike. Units are compared one for one (never two for one), so
// equal texts have equal lengths. ASCII letters fold to lower case; units
// from U+0080 on, and the letters i, k and s, all become one placeholder,
// since a locale's casing may pair them with each other (U+0130 and U+0131
// with i, U+212A with k, U+017F with s, and any other letter with its other
// case). Other ASCII units stay as they are. A bucket hit is confirmed with
// the compare itself, so the coarse hash changes no result.
constexpr char16_t kPlaceholder = 0xFFFF;

char16_t Fold(char16_t c) {
  if (c >= 0x80) return kPlaceholder;
  c = ascii::ToLower(c);
  if (c == u'i' || c == u'k' || c == u's') return kPlaceholder;
  return c;
}

// A key name the probe of keys 0 to count would ask for: the canonical
// decimal text of such a number (no sign, no leading zero).
bool IsProbedKey(const char16_t* name, size_t length, int32_t count, int32_t* key) {
  if (length == 0 || length > 10 || (name[0] == u'0' && length > 1)) return false;
  int64_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (name[i] < u'0' || name[i] > u'9') return false;
    value = value * 10 + (name[i] - u'0');
  }
  if (value > count) return false;
  *key = static_cast<int32_t>(value);
  return true;
}

// All key names of the section, as the platform lists them (a read with a
// null key), in a buffer grown until the list is not cut.
std::vector<char16_t> KeyNames(const char16_t* path) {
  std::vector<char16_t> names(4096);
  for (;;) {
    const uint32_t size = static_cast<uint32_t>(names.size());
    const uint32_t n =
        platform::GetPrivateProfileStringW(kGenreSection, nullptr, u"", names.data(), size, path);
    // A cut list gives size - 2; a list that just fits is read again, larger.
    if (n + 2 < size || size > 0x3FFFFFFF) break;
    names.assign(static_cast<size_t>(size) * 2, 0);
  }
  names.back() = 0;
  if (names.size() > 1) names[names.size() - 2] = 0;
  return names;
}

}  // namespace

uint64_t CGenreIndex::FoldedHash(const char16_t* text, size_t length) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (size_t i = 0; i < length; ++i) {
    hash = (hash ^ Fold(text[i])) * 1099511628211ull;
  }
  return hash;
}

void CGenreIndex::Refresh(const char16_t* path, const platform::ProfileMark& mark) {
  if (m_bValid && m_mark == mark) return;
  m_bValid = false;
  Build(path);
  m_mark = mark;
  m_bValid = true;
}

void CGenreIndex::Build(const char16_t* path) {
  m_entries.clear();
  m_slots.clear();
  m_values.clear();
  const int32_t count = static_cast<int32_t>(
      platform::GetPrivateProfileIntW(kGenreSection, kCountKey, 0, path));
  if (count <= 0) return;

  // The keys 0 to count that the file has, instead of a read per number:
  // "count" may be as large as INT32_MAX.
  const std::vector<char16_t> names = KeyNames(path);
  std::vector<int32_t> keys;
  for (const char16_t* name = names.data(); *name != 0;) {
    const size_t length = wide_text::Length(name);
    int32_t key;
    if (IsProbedKey(name, length, count, &key)) keys.push_back(key);
    name += length + 1;
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  // Each value read as the probe reads it: by its key's text, so that the
  // first key of a name and the platform's cut and quote rules apply.
  char16_t key[kKeyCapacity];
  char16_t value[kValueCapacity];
  for (const int32_t k : keys) {
    FormatKey(k, key);
    if (platform::GetPrivateProfileStringW(kGenreSection, key, u"", value, kValueCapacity,
                                           path) == 0) {
      continue;
    }
    RemoveSpaces(value);
    Add(k, value, wide_text::Length(value));
  }
  MakeSlots();
}

void CGenreIndex::Add(int32_t key, const char16_t* value, size_t length) {
  m_entries.push_back({FoldedHash(value, length), key, static_cast<uint32_t>(m_values.size()),
                       static_cast<uint32_t>(length)});
  m_values.append(value, length);
  m_values.push_back(0);
}

void CGenreIndex::MakeSlots() {
  size_t size = 16;
  while (size < m_entries.size() * 2) size *= 2;
  m_slots.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    size_t slot = m_entries[i].hash & mask;
    while (m_slots[slot] != 0) slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<uint32_t>(i + 1);
  }
}

int64_t CGenreIndex::Find(const char16_t* wanted, size_t length) const {
  if (m_slots.empty()) return -1;
  const uint64_t hash = FoldedHash(wanted, length);
  const size_t mask = m_slots.size() - 1;
  int64_t best = -1;
  for (size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
    const Entry& entry = m_entries[m_slots[slot] - 1];
    if (entry.hash != hash || entry.length != length) continue;
    if (best >= 0 && entry.key >= best) continue;
    if (platform::CompareNoCase(m_values.c_str() + entry.offset, wanted) == 0) best = entry.key;
  }
  return best;
}

CGenreNames::CWriteScope::CWriteScope(CGenreNames& names) : m_names(names) {
  m_names.m_uSequence.store(m_names.m_uSequence.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

CGenreNames::CWriteScope::~CWriteScope() {
  m_names.m_uSequence.store(m_names.m_uSequence.load(std::memory_order_relaxed) + 1,
                            std::memory_order_release);
}

bool CGenreNames::SameMark(const platform::ProfileMark& mark) const {
  if (!m_bValid.load(std::memory_order_relaxed)) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (m_uMark[i].load(std::memory_order_relaxed) != mark.uParts[i]) return false;
  }
  return true;
}

uint32_t CGenreNames::CopyKept(uint8_t slot, char16_t* units) const {
  const uint32_t length = m_uLengths[slot].load(std::memory_order_relaxed);
  if (length == kUnknown) return kUnknown;
  const size_t n = length < kKeptUnits ? length : kKeptUnits;
  for (size_t i = 0; i < n; ++i) units[i] = m_units[slot][i].load(std::memory_order_relaxed);
  return length;
}

int64_t CGenreNames::TryCopy(int32_t number, const platform::ProfileMark& mark,
                             char16_t* units) const {
  const uint32_t before = m_uSequence.load(std::memory_order_acquire);
  if ((before & 1) != 0 || !SameMark(mark)) return -1;
  const uint32_t length = CopyKept(static_cast<uint8_t>(number), units);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (length == kUnknown || m_uSequence.load(std::memory_order_relaxed) != before) return -1;
  return length;
}

void CGenreNames::Refresh(const platform::ProfileMark& mark) {
  if (SameMark(mark)) return;
  const CWriteScope write(*this);
  for (std::atomic<uint32_t>& length : m_uLengths) length.store(kUnknown, std::memory_order_relaxed);
  for (size_t i = 0; i < 4; ++i) m_uMark[i].store(mark.uParts[i], std::memory_order_relaxed);
  m_bValid.store(true, std::memory_order_relaxed);
}

uint32_t CGenreNames::Copy(int32_t number, const char16_t* path, char16_t* units) {
  const auto slot = static_cast<uint8_t>(number);
  if (m_uLengths[slot].load(std::memory_order_relaxed) == kUnknown) {
    char16_t key[kKeyCapacity];
    char16_t value[kValueCapacity];
    FormatKey(number, key);
    const uint32_t n =
        platform::GetPrivateProfileStringW(kGenreSection, key, u"", value, kValueCapacity, path);
    const CWriteScope write(*this);
    for (size_t i = 0; i < n && i < kKeptUnits; ++i) {
      m_units[slot][i].store(value[i], std::memory_order_relaxed);
    }
    m_uLengths[slot].store(n, std::memory_order_relaxed);
  }
  return CopyKept(slot, units);
}

CGenreCache& SharedGenreCache() {
  static CGenreCache cache;
  return cache;
}

}  // namespace id3v1
