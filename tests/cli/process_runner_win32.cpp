#include <windows.h>


#include "cli/process_runner.h"
#include "common/utf.h"

namespace {

// Arguments, names and values as WTF-8 (UTF-8, or a lone surrogate on its own),
// as the tool takes them.
std::wstring Wide(const std::string& text) {
  const std::u16string wide = utf::Wtf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring& argument) {
  // An empty argument needs quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special just before a quote: there they are doubled and one more escapes the
    // quote, so one backslash and a quote become three and a quote. Before other characters they
    // stay as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Doubled, so that the closing quote is not escaped: a final single backslash is written as two.
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD creation) {
  // TRUE makes the handle inheritable. Sharing for reading and writing lets ErrSoFar open the file
  // while the child still writes to it.
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                     creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CChildProcess::CChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& workDir,
                             const std::filesystem::path& captureDir,
                             const Environment& environment, Streams streams)
    : m_outPath(captureDir / "stdout.txt"), m_errPath(captureDir / "stderr.txt") {
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  // Wine opens the Unix device by its \\?\unix\ name.
  HANDLE out = streams == Streams::kStdoutClosed ? INVALID_HANDLE_VALUE
               : streams == Streams::kStdoutFull
                   ? Inheritable(L"\\\\?\\unix\\dev\\full", GENERIC_WRITE, OPEN_EXISTING)
                   : Inheritable(m_outPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = streams == Streams::kStderrClosed
                   ? INVALID_HANDLE_VALUE
                   : Inheritable(m_errPath.wstring(), GENERIC_WRITE, CREATE_ALWAYS);

  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));

  // The inherited variables, but those set here; each ends with a zero, the
  // block with one more.
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* variable = inherited; *variable != 0; variable += wcslen(variable) + 1) {
    const std::wstring text = variable;
    const size_t equals = text.find(L'=', 1);  // names like "=C:" start with '='
    bool replaced = false;
    for (const auto& [name, value] : environment) replaced |= text.substr(0, equals) == Wide(name);
    if (!replaced) block += text + L'\0';
  }
  FreeEnvironmentStringsW(inherited);
  for (const auto& [name, value] : environment) block += Wide(name) + L"=" + Wide(value) + L'\0';
  block += L'\0';

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // No console for the child (its standard handles are files): under Wine a
  // console of its own is a headless conhost.exe, which can outlive a child
  // that is killed and keep the test runner's output pipes open.
  const BOOL started = CreateProcessW(program.wstring().c_str(), &commandLine[0], nullptr,
                                      nullptr, TRUE, DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT,
                                      &block[0], workDir.wstring().c_str(), &startup, &process);
  CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!started) {
    m_result.failure = "CreateProcessW failed, error " + std::to_string(GetLastError());
    m_bWaited = true;
    return;
  }
  CloseHandle(process.hThread);
  m_hProcess = reinterpret_cast<intptr_t>(process.hProcess);
}

CChildProcess::~CChildProcess() { Wait(); }

std::string CChildProcess::ErrSoFar() const { return ReadCapturedFile(m_errPath); }

void CChildProcess::Kill() {
  // 137 is 128 + 9, what the POSIX runner reports for SIGKILL.
  if (!m_bWaited) TerminateProcess(reinterpret_cast<HANDLE>(m_hProcess), 137);
}

ProcessResult CChildProcess::Wait() {
  if (m_bWaited) return m_result;
  m_bWaited = true;
  const HANDLE process = reinterpret_cast<HANDLE>(m_hProcess);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  // From here the handle is invalid; m_bWaited, set above, keeps Kill and a second Wait from using
  // it.
  CloseHandle(process);
  m_result.nExitCode = static_cast<int>(code);
  m_result.out = ReadCapturedFile(m_outPath);
  m_result.err = ReadCapturedFile(m_errPath);
  return m_result;
}

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }
