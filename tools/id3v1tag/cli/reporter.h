// Messages on stderr: errors and warnings naming the file, a progress line on
// a terminal when the run is long, and the summary at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace id3v1tag {

class CReporter {
 public:
  // total: files in the run, 0 when not known beforehand; progress only when
  // stderr is a terminal.
  CReporter(size_t total, bool quiet, bool terminal);

  // Error and Note print the same way; whether a file failed is FileDone's.
  void Error(const std::string& file, const std::string& reason);
  void Note(const std::string& file, const std::string& message) { Error(file, message); }
  void Warning(const std::string& file, const std::string& message);
  // The file's lock is held by another program and the tool waits for it.
  // Only the first such file of a run is named, so that runs side by side
  // over many files do not fill the terminal; Finish tells how many waited.
  void LockWait(const std::string& file);
  // A dry run: the summary counts the files that would change.
  void CountPlannedChanges() { m_pChangedWord = "would change"; }
  // Call after each file.
  void FileDone(bool read, bool changed, bool failed);
  // Clears the progress line and writes the summary (unless quiet).
  void Finish();

  size_t Failed() const { return m_nFailed; }

 private:
  void ClearProgress();
  void ShowProgress();

  size_t m_nTotal;
  bool m_bQuiet;
  bool m_bTerminal;
  size_t m_nDone = 0;
  size_t m_nRead = 0;
  size_t m_nChanged = 0;
  const char* m_pChangedWord = "changed";
  size_t m_nFailed = 0;
  size_t m_nLockWaits = 0;
  size_t m_nProgressWidth = 0;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastProgress;
};

}  // namespace id3v1tag
