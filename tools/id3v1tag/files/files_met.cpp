/*
 * Keys files by identity: Met must precede FirstTimes and Handle, whose at() throws for unknown
 * files, and try_emplace keeps the first times.
 */
#include "id3v1tag/files/files_met.h"

namespace id3v1tag {

void CFilesMet::Met(const CTagFile& file) {
  m_files.try_emplace(file.Identity(), Entry{file.OpenedTimes()});
}

const FileTimes& CFilesMet::FirstTimes(const CTagFile& file) const {
  return m_files.at(file.Identity()).times;
}

bool CFilesMet::Handle(const CTagFile& file) {
  Entry& entry = m_files.at(file.Identity());
  if (entry.bHandled) return false;
  entry.bHandled = true;
  return true;
}

}  // namespace id3v1tag
