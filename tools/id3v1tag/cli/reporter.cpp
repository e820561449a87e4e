/*
 * Counts the results of a run and writes its messages, progress line and summary to stderr. The
 * progress line stays on the terminal without a newline, and m_nProgressWidth remembers its
 * length, so whatever prints next calls ClearProgress first. FileDone follows each file, and
 * Finish comes last.
 */
#include "id3v1tag/cli/reporter.h"

#include <cstdio>
#include <string>

#include "id3v1tag/cli/console.h"
#include "id3v1tag/cli/standard_streams.h"

namespace id3v1tag {

namespace {

// More files than this show progress from the start, fewer only once the run has lasted kLongRun.
constexpr size_t kManyFiles = 100;
constexpr auto kLongRun = std::chrono::seconds(1);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

}  // namespace

CReporter::CReporter(size_t total, bool quiet, bool terminal)
    : m_nTotal(total),
      m_bQuiet(quiet),
      m_bTerminal(terminal),
      m_start(std::chrono::steady_clock::now()),
      m_lastProgress(m_start) {}

void CReporter::Error(const std::string& file, const std::string& reason) {
  ClearProgress();
  TellUser(file + ": " + reason);
}

void CReporter::Warning(const std::string& file, const std::string& message) {
  ClearProgress();
  TellUser("warning: " + file + ": " + message);
}

void CReporter::LockWait(const std::string& file) {
  if (m_nLockWaits++ == 0) Note(file, "waiting for another program to release the file's lock");
}

void CReporter::FileDone(bool read, bool changed, bool failed) {
  ++m_nDone;
  m_nRead += read ? 1 : 0;
  m_nChanged += changed ? 1 : 0;
  m_nFailed += failed ? 1 : 0;
  // After the last file Finish would wipe the line at once. With a total of 0 the counts never
  // match, and progress goes on.
  if (!m_bTerminal || m_nDone == m_nTotal) return;
  const auto now = std::chrono::steady_clock::now();
  if (m_nTotal <= kManyFiles && now - m_start < kLongRun) return;
  // A width of 0 means that no line is on the screen, so it is drawn again without waiting for the
  // interval.
  if (m_nProgressWidth != 0 && now - m_lastProgress < kProgressInterval) return;
  m_lastProgress = now;
  ShowProgress();
}

void CReporter::ShowProgress() {
  FlushOutput();
  char line[96];
  const int n = m_nTotal != 0 ? std::snprintf(line, sizeof line, "id3v1tag: %zu/%zu files, %zu failed",
                                              m_nDone, m_nTotal, m_nFailed)
                              : std::snprintf(line, sizeof line, "id3v1tag: %zu files, %zu failed",
                                              m_nDone, m_nFailed);
  // \r writes over the old line. The counts only grow, so the new line is never shorter and leaves
  // no remains.
  WriteToStderr("\r" + std::string(line));
  m_nProgressWidth = n > 0 ? static_cast<size_t>(n) : 0;
}

void CReporter::ClearProgress() {
  if (m_nProgressWidth == 0) return;
  WriteToStderr("\r" + std::string(m_nProgressWidth, ' ') + "\r");
  m_nProgressWidth = 0;
}

void CReporter::Finish() {
  ClearProgress();
  // A single wait was already named by LockWait. This line appears even when quiet, which drops
  // just the summary.
  if (m_nLockWaits > 1) {
    TellUser(std::to_string(m_nLockWaits) +
             " files waited for another program to release their lock");
  }
  FlushOutput();
  if (!m_bQuiet) {
    WriteToStderr("id3v1tag: " + std::to_string(m_nRead) + " read, " + std::to_string(m_nChanged) +
                  " " + m_pChangedWord + ", " + std::to_string(m_nFailed) + " failed\n");
  }
}

}  // namespace id3v1tag
