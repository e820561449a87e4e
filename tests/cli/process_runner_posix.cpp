/*
 * Spawns a program with its streams pointed at files or devices, then reaps it and reads those
 * files back. The constructor does all the setup and either keeps the pid or records why the spawn
 * failed. Wait stores the result, so later calls and the destructor get it without touching the
 * pid again. An object destroyed early blocks until its child ends.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/process_runner.h"

extern char** environ;

CChildProcess::CChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& workDir,
                             const std::filesystem::path& captureDir,
                             const Environment& environment, Streams streams)
    : m_outPath(captureDir / "stdout.txt"), m_errPath(captureDir / "stderr.txt") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (streams == Streams::kStdoutClosed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    const char* out = streams == Streams::kStdoutFull ? "/dev/full" : m_outPath.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (streams == Streams::kStderrClosed) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // File actions run in the order added, so a relative capture path is opened from the caller's
  // folder, before this change. A relative program path is looked up from workDir, as the exec
  // comes last.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into words, so words must not grow or change before the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The inherited variables, but those set here.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    if (environment.count(text.substr(0, text.find('='))) == 0) variables.push_back(text);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t child = 0;
  const int error =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    m_result.failure = std::string("posix_spawn: ") + std::strerror(error);
    // There is no child to reap: Wait returns the failure at once and Kill sends nothing.
    m_bWaited = true;
    return;
  }
  m_hProcess = child;
}

CChildProcess::~CChildProcess() { Wait(); }

std::string CChildProcess::ErrSoFar() const { return ReadCapturedFile(m_errPath); }

void CChildProcess::Kill() {
  // Once reaped, the pid may belong to another process.
  if (!m_bWaited) ::kill(static_cast<pid_t>(m_hProcess), SIGKILL);
}

ProcessResult CChildProcess::Wait() {
  if (m_bWaited) return m_result;
  m_bWaited = true;
  int status = 0;
  // A signal handled by this process can interrupt the wait; only then is it repeated.
  while (waitpid(static_cast<pid_t>(m_hProcess), &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  m_result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m_result.out = ReadCapturedFile(m_outPath);
  m_result.err = ReadCapturedFile(m_errPath);
  return m_result;
}

std::string ProgramFileName(const std::string& name) { return name; }
