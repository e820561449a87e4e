// Runs a program as a child process, as a user's shell would, and collects
// its exit status and output (process_runner_posix.cpp, process_runner_win32.cpp).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProcessResult {
  int nExitCode = -1;   // 128 + signal number for a program killed by a signal
  std::string out;      // stdout, as bytes
  std::string err;      // stderr, as bytes
  std::string failure;  // set when the program could not be started
};

// Arguments are UTF-8. The child starts in workDir, with stdin empty; its
// stdout and stderr go to files in captureDir.
ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir,
                         const std::filesystem::path& captureDir);

// The folder of the running test program.
std::filesystem::path RunningProgramDirectory();

// All bytes of a file the child's output went to.
inline std::string ReadCapturedFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "name" natively, "name.exe" on Windows.
std::string ProgramFileName(const std::string& name);
