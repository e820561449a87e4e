// Runs a program as a child process, as a user's shell would, and collects
// its exit status and output (process_runner_posix.cpp, process_runner_win32.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct ProcessResult {
  int nExitCode = -1;   // 128 + signal number for a program killed by a signal
  std::string out;      // stdout, as bytes
  std::string err;      // stderr, as bytes
  std::string failure;  // set when the program could not be started
};

// Variables set in the child's environment besides the ones it inherits.
using Environment = std::map<std::string, std::string>;

// Where the child's output goes: both streams captured; stdout to a device
// where every write fails as on a full disk (/dev/full); or stdout or stderr
// closed (">&-", "2>&-"; on Windows no handle), the other captured.
enum class Streams { kCaptured, kStdoutFull, kStdoutClosed, kStderrClosed };

// A child started and not yet waited for; it is waited for at the latest
// when the object goes.
class CChildProcess {
 public:
  // Arguments and variables are UTF-8. The child starts in workDir, with stdin
  // empty; its stdout and stderr go to files in captureDir.
  CChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& workDir, const std::filesystem::path& captureDir,
                const Environment& environment = {}, Streams streams = Streams::kCaptured);
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // What the child wrote to stderr so far.
  std::string ErrSoFar() const;
  // Ends the child at once, as kill -9 does (SIGKILL; TerminateProcess with
  // exit code 137), unless it has ended already.
  void Kill();
  // Waits for the child to end (once).
  ProcessResult Wait();

 private:
  std::filesystem::path m_outPath;
  std::filesystem::path m_errPath;
  intptr_t m_hProcess = -1;  // pid, or the process handle
  ProcessResult m_result;
  bool m_bWaited = false;
};

inline ProcessResult RunProcess(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& workDir,
                                const std::filesystem::path& captureDir,
                                const Environment& environment = {},
                                Streams streams = Streams::kCaptured) {
  return CChildProcess(program, arguments, workDir, captureDir, environment, streams).Wait();
}

// All bytes of a file the child's output went to.
inline std::string ReadCapturedFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "name" natively, "name.exe" on Windows.
std::string ProgramFileName(const std::string& name);
