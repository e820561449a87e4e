// The genre names of the genre file by name, so that a name lookup reads the
// file once per change instead of once per key.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace id3v1 {

// The keys 0 to "count" of section "Genre" that have a value, each value
// without its spaces, found by name as platform::CompareNoCase compares.
// Built from the file with the platform's profile reads, exactly as a probe
// of every key would read them; rebuilt when the file's mark changes.
class CGenreIndex {
 public:
  // Builds the index again from the file at path unless it was built at this
  // mark. Memory exhaustion propagates and leaves the index to be built anew.
  void Refresh(const char16_t* path, const platform::ProfileMark& mark);

  // The lowest key whose value without spaces equals wanted (terminated,
  // length units, without spaces), or -1 when no key's value does.
  int64_t Find(const char16_t* wanted, size_t length) const;

  // Hash of a text as any case-insensitive compare of units sees it: equal
  // texts in such a compare always have equal hashes (see the .cpp).
  static uint64_t FoldedHash(const char16_t* text, size_t length);

 private:
  struct Entry {
    uint64_t hash;
    int32_t key;
    uint32_t offset;  // of the value in m_values
    uint32_t length;
  };

  void Build(const char16_t* path);
  void Add(int32_t key, const char16_t* value, size_t length);
  void MakeSlots();

  bool m_bValid = false;
  platform::ProfileMark m_mark;
  std::vector<Entry> m_entries;   // in key order
  std::vector<uint32_t> m_slots;  // open addressing: entry index + 1, 0 = free
  std::u16string m_values;        // the values without spaces, each terminated
};

// The values of the keys 0 to 255 (the numbers a block holds), read as the
// number lookup reads them, each when first asked for; all forgotten when the
// file's mark changes, so that a change costs one read per number asked for.
// Each value is kept to its first kKeptUnits units, all a lookup gives (127)
// and the one after them that tells whether the cut splits a surrogate pair.
//
// Writers hold the cache's lock; readers of a value already kept take none:
// a sequence count, odd while a writer is at work and raised by every write,
// tells a reader whether what it copied may be torn (the seqlock pattern, all
// shared data atomic, so that the copy is no data race).
class CGenreNames {
 public:
  static constexpr size_t kKeptUnits = 128;

  // Without the lock: copies the first units (at most kKeptUnits) of
  // number's value, as read at mark, into units and returns the value's whole
  // length; -1 when the value is not kept at this mark or a writer was at
  // work (then read under the lock).
  int64_t TryCopy(int32_t number, const platform::ProfileMark& mark, char16_t* units) const;
  // Under the cache's lock: forgets every value unless they were read at this mark.
  void Refresh(const platform::ProfileMark& mark);
  // Under the cache's lock, after Refresh: as TryCopy, reading the value
  // from the file at path first when it is not kept.
  uint32_t Copy(int32_t number, const char16_t* path, char16_t* units);

  // A writer's work, between two raises of the sequence count.
  class CWriteScope {
   public:
    explicit CWriteScope(CGenreNames& names);
    ~CWriteScope();
    CWriteScope(const CWriteScope&) = delete;
    CWriteScope& operator=(const CWriteScope&) = delete;

   private:
    CGenreNames& m_names;
  };

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;
  bool SameMark(const platform::ProfileMark& mark) const;
  uint32_t CopyKept(uint8_t slot, char16_t* units) const;

  std::atomic<uint32_t> m_uSequence{0};
  std::atomic<bool> m_bValid{false};
  std::atomic<uint64_t> m_uMark[4] = {};
  std::atomic<uint32_t> m_uLengths[256] = {};  // whole length, or kUnknown
  std::atomic<char16_t> m_units[256][kKeptUnits] = {};
};

// What the genre lookups share, under one lock; made on first use, released
// when the module is unloaded. All of it comes from the one genre file, whose
// path is fixed once found, so a mark alone tells whether it is current.
struct CGenreCache {
  std::mutex mutex;
  CGenreIndex index;
  CGenreNames names;
};
CGenreCache& SharedGenreCache();

}  // namespace id3v1
