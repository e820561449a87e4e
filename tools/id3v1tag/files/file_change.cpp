#include "id3v1tag/files/file_change.h"

#include <algorithm>
#include <vector>

#include "id3v1tag/files/tag_tail.h"
#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace {

bool ReadTagFrom(const CTagFile& file, FileTag* tag, std::string* reason) {
  uint64_t size = 0;
  return file.Size(&size, reason) && ReadTagAt(file, size, tag, reason);
}

std::string Bytes(uint64_t count) { return std::to_string(count) + " bytes"; }

std::string TagAt(uint64_t at) { return "; the new tag is at byte " + std::to_string(at); }

}  // namespace

bool ReadTagAt(const CTagFile& file, uint64_t size, FileTag* tag, std::string* reason) {
  tag->nSize = size;
  tag->bHasTag = false;
  if (tag->nSize < kTagSize) return true;
  if (!file.ReadAt(tag->nSize - kTagSize, tag->block.data(), kTagSize, reason)) return false;
  tag->bHasTag = HasTagMarker(tag->block.data());
  return ConfirmTag(file, tag, reason);
}

bool ReadTagOfSize(const CTagFile& file, uint64_t size, FileTag* tag, bool* held,
                   std::string* reason) {
  const size_t n = static_cast<size_t>(std::min<uint64_t>(size, kTagSize));
  uint8_t bytes[kTagSize + 1];
  if (!file.ReadEnd(size, bytes, n, held, reason)) return false;
  if (!*held) return true;
  tag->nSize = size;
  tag->bHasTag = n == kTagSize && HasTagMarker(bytes);
  if (tag->bHasTag) std::copy(bytes, bytes + kTagSize, tag->block.begin());
  return ConfirmTag(file, tag, reason);
}

bool ConfirmTag(const CTagFile& file, FileTag* tag, std::string* reason) {
  if (!tag->bHasTag) return true;
  const size_t needs = FileEndNeeds(tag->block);
  FileEnd end = FileEnd::kId3v1Tag;
  if (needs <= kTagSize) {
    end = FileEndOf(tag->block);
  } else {
    // Only a file whose last bytes read "TAG" ... "LYRICS200" or "LYRICSEND".
    const size_t n = static_cast<size_t>(std::min<uint64_t>(needs, tag->nSize));
    std::vector<uint8_t> tail(n);
    if (!file.ReadAt(tag->nSize - n, tail.data(), n, reason)) return false;
    if (!std::equal(tag->block.begin(), tag->block.end(), tail.end() - kTagSize)) {
      *reason = "the file changed while it was read";
      return false;
    }
    end = FileEndOf(tail);
  }
  tag->bHasTag = end == FileEnd::kId3v1Tag;
  return true;
}

bool ReadFileTag(const std::filesystem::path& path, FileTag* tag, std::string* reason,
                 CFilesMet* met) {
  CTagFile file;
  if (!file.Open(path, false, reason)) return false;
  if (met != nullptr) met->Met(file);
  return ReadTagFrom(file, tag, reason);
}

OpenResult CFileChange::Open(const std::filesystem::path& path, const std::string& name,
                             CFilesMet* met, CReporter* reporter, CDurableChanges* durable,
                             std::string* reason) {
  m_path = path;
  m_pDurable = durable;
  // Another program may put a new file in the name's place (by a rename, as
  // --to-id3v2 does under the lock) before the lock is had: the change then
  // goes into the file the name holds, as it would have a moment later. A
  // name that keeps changing hands is given up.
  for (int tries = 0;; ++tries) {
    if (!m_file.Open(path, true, reason)) return OpenResult::kFailed;
    met->Met(m_file);
    if (!met->Handle(m_file)) return OpenResult::kMetBefore;
    m_timesBefore = met->FirstTimes(m_file);
    hooks::AtLockStep(hooks::LockStep::kBeforeLock, m_path);
    LockResult lock = m_file.Lock(false, reason);
    if (lock == LockResult::kBusy) {
      if (tries == 0) reporter->LockWait(name);
      hooks::AtLockStep(hooks::LockStep::kWaiting, m_path);
      lock = m_file.Lock(true, reason);
      if (lock == LockResult::kBusy) *reason = "cannot lock the file";
    }
    if (lock != LockResult::kLocked) return OpenResult::kFailed;
    bool named = false;
    if (!m_file.IsNamedBy(path, &named, reason)) return OpenResult::kFailed;
    if (named) break;
    if (tries == 2) {
      *reason = "other files took the file's name while the tool waited for it; left as it is";
      return OpenResult::kFailed;
    }
  }
  // Read under the lock: the file may have changed since it was opened (while
  // the tool waited, or while another program held the lock), and then its
  // size is looked at again.
  bool held = false;
  if (ReadTagOfSize(m_file, m_file.OpenedSize(), &m_current, &held, reason) &&
      (held || ReadTagFrom(m_file, &m_current, reason))) {
    return OpenResult::kOpened;
  }
  *reason = "cannot read the file: " + *reason;
  return OpenResult::kFailed;
}

bool CFileChange::EndsAsRead() const {
  const size_t n = static_cast<size_t>(std::min<uint64_t>(m_current.nSize, kTagSize));
  uint8_t now[kTagSize + 1];
  bool ends = false;
  std::string ignored;
  return m_file.ReadEnd(m_current.nSize, now, n, &ends, &ignored) && ends &&
         (!m_current.bHasTag || std::equal(m_current.block.begin(), m_current.block.end(), now));
}

// Right before a change: the file still has the size it had when it was read,
// and the tag bytes are still the ones the change was made from. The one read
// of EndsAsRead tells that of an unchanged file; the size and the bytes are
// looked at apart, for the message, only when it fails.
bool CFileChange::StillAsRead(std::string* reason) const {
  if (EndsAsRead()) return true;
  uint64_t size = 0;
  if (!m_file.Size(&size, reason)) return false;
  if (size != m_current.nSize) {
    *reason = "the file changed size during the run (" + std::to_string(m_current.nSize) +
              " bytes when read, " + std::to_string(size) + " now); left as it is";
    return false;
  }
  if (!m_current.bHasTag) return true;
  TagBlock now{};
  if (!m_file.ReadAt(m_current.nSize - kTagSize, now.data(), kTagSize, reason)) return false;
  if (now != m_current.block) {
    *reason = "the tag changed during the run; left as it is";
    return false;
  }
  return true;
}

bool CFileChange::IsAsRead() const {
  std::string ignored;
  return StillAsRead(&ignored);
}

bool CFileChange::Put(const TagBlock& bytes, const uint64_t* offset, uint64_t* at, size_t* written,
                      std::string* reason) {
  const size_t allowed = hooks::WritableBytes(kTagSize);
  bool ok = false;
  if (offset != nullptr) {
    *at = *offset;
    ok = m_file.WriteAt(*offset, bytes.data(), allowed, written, reason);
  } else {
    ok = m_file.Append(bytes.data(), allowed, at, written, reason);
  }
  if (ok && allowed < kTagSize) {
    *reason = "no space left on the device";
    return false;
  }
  return ok;
}

std::string CFileChange::Undo(const std::string& failure, uint64_t at, size_t written) {
  // Never leave part of a tag behind: the old bytes go back over a replaced
  // tag, an appended part is cut away while nothing follows it.
  std::string ignored;
  if (written > 0) {
    if (m_current.bHasTag) {
      uint64_t same = 0;
      size_t restored = 0;
      Put(m_current.block, &at, &same, &restored, &ignored);
    } else {
      uint64_t size = 0;
      if (m_file.Size(&size, &ignored) && size == at + written) m_file.Truncate(at, &ignored);
    }
    m_file.Flush(&ignored);
  }
  // The file is compared with what was read: a write that failed may still
  // have left every byte as it was.
  return failure + (IsAsRead() ? "; the file is as it was" : "; the file could not be restored");
}

bool CFileChange::Verify(const TagBlock& next, uint64_t at, std::string* reason) {
  const uint64_t before = m_current.nSize;
  const uint64_t place = m_current.bHasTag ? before - kTagSize : before;
  // The bytes written, at their place, end the file: one read tells that of
  // a file nobody else changed; anything else is looked at in full.
  uint8_t end[kTagSize + 1];
  bool ends = false;
  std::string ignored;
  if (at == place && m_file.ReadEnd(at + kTagSize, end, kTagSize, &ends, &ignored) && ends &&
      std::equal(next.begin(), next.end(), end)) {
    return true;
  }
  uint64_t size = 0;
  if (!m_file.Size(&size, reason)) return false;
  TagBlock back{};
  const bool ours =
      size >= at + kTagSize && m_file.ReadAt(at, back.data(), kTagSize, &ignored) && back == next;
  const bool last = size == at + kTagSize;  // the bytes written end the file
  if (at == place && last && ours) return true;

  // What another program did, then what the tool did about it.
  std::string what;
  if (at != place) {
    what = at > place ? "another program added " + Bytes(at - place) +
                            " to the file before the tag was appended"
                      : "another program cut the file to " + Bytes(at) + " (from " + Bytes(before) +
                            ") before the tag was appended";
  } else if (!last) {
    what = size > at + kTagSize
               ? "another program added " + Bytes(size - at - kTagSize) +
                     " after the tag while it was written"
               : "another program cut the file to " + Bytes(size) + " while the tag was written";
  } else {
    what = "another program wrote over the tag while it was written";
  }
  std::string done;
  if (!ours) {
    done = "; left as the other program left it";
  } else if (at < place && last) {
    // The append extended a file that had become shorter.
    const bool cut = m_file.Truncate(at, &ignored) && m_file.Flush(&ignored);
    done = cut ? "; the tag appended after the new end was cut away again" : TagAt(at);
  } else if (m_current.bHasTag && !last) {
    // The new tag is no longer the file's last bytes: the old ones go back.
    uint64_t same = 0;
    size_t restored = 0;
    const bool put =
        Put(m_current.block, &at, &same, &restored, &ignored) && m_file.Flush(&ignored);
    done = put ? "; the old tag was put back at byte " + std::to_string(at) : TagAt(at);
  } else if (at > place && last) {
    done = "; the new tag went after them, at byte " + std::to_string(at);
  } else {
    done = TagAt(at);
  }
  *reason = "the file changed during the run: " + what + done;
  return false;
}

bool CFileChange::WriteTag(const TagBlock& next, std::string* reason) {
  hooks::AtChangeStep(hooks::ChangeStep::kBeforeCheck, m_path);
  if (!StillAsRead(reason)) return false;
  if (!m_pDurable->BeforeChange(m_file, m_path, reason)) return false;
  hooks::AtChangeStep(hooks::ChangeStep::kBeforeWrite, m_path);
  // Over the last 128 bytes, or appended after the audio data.
  const uint64_t place = m_current.nSize - kTagSize;
  uint64_t at = 0;
  size_t written = 0;
  std::string failure;
  if (!Put(next, m_current.bHasTag ? &place : nullptr, &at, &written, &failure)) {
    *reason = Undo("cannot write the tag: " + failure, at, written);
    return false;
  }
  if (!m_pDurable->AfterChange(m_file, &failure)) {
    *reason = "cannot flush the file to disk: " + failure;
    return false;
  }
  hooks::AtChangeStep(hooks::ChangeStep::kAfterWrite, m_path);
  return Verify(next, at, reason);
}

bool CFileChange::RemoveTag(std::string* reason) {
  hooks::AtChangeStep(hooks::ChangeStep::kBeforeCheck, m_path);
  // Only the 128 bytes that start with the marker, at the size seen when read.
  if (!StillAsRead(reason)) return false;
  if (!m_pDurable->BeforeChange(m_file, m_path, reason)) return false;
  hooks::AtChangeStep(hooks::ChangeStep::kBeforeWrite, m_path);
  const uint64_t end = m_current.nSize - kTagSize;
  std::string failure;
  if (!m_file.Truncate(end, &failure)) {
    *reason = "cannot remove the tag: " + failure;
    return false;
  }
  if (!m_pDurable->AfterChange(m_file, &failure)) {
    *reason = "cannot flush the file to disk: " + failure;
    return false;
  }
  hooks::AtChangeStep(hooks::ChangeStep::kAfterWrite, m_path);
  uint64_t size = 0;
  if (!m_file.Size(&size, reason)) return false;
  if (size != end) {
    *reason = "the file changed during the run: another program made it " + Bytes(size) +
              " long while the tag was removed (" + Bytes(end) + " without the tag)";
    return false;
  }
  return true;
}

}  // namespace id3v1tag
