// The tool writing to a real console (one of its own, made by this test
// program): text outside ASCII shows as itself in whatever code page the
// console has, and the console's code page is left as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

class ConsoleTest : public ToolTest {
 protected:
  static void SetUpTestSuite() {
    ToolTest::SetUpTestSuite();
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
  }
  static void TearDownTestSuite() {
    ::FreeConsole();
    ToolTest::TearDownTestSuite();
  }

  // Runs the tool with stdout and stderr on the console, which is cleared
  // first, and returns the console's text: its lines with their trailing
  // blanks removed.
  std::wstring RunOnConsole(const std::wstring& arguments) const {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                         OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(console, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ::GetConsoleScreenBufferInfo(console, &info);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y;
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(console, L' ', cells, {0, 0}, &done);
    ::SetConsoleCursorPosition(console, {0, 0});

    const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = console;
    startup.hStdError = console;
    std::wstring commandLine = L"id3v1tag.exe " + arguments;
    PROCESS_INFORMATION process{};
    const std::wstring program = (InstallDir() / L"id3v1tag.exe").wstring();
    const std::wstring work = Path("").wstring();
    EXPECT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, work.c_str(), &startup, &process));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(nothing);

    std::wstring screen;
    for (SHORT row = 0; row < info.dwSize.Y && row < 50; ++row) {
      std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
      ::ReadConsoleOutputCharacterW(console, line.data(), info.dwSize.X, {0, row}, &done);
      line.resize(done);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      screen += line + L"\n";
    }
    ::CloseHandle(console);
    while (screen.size() > 1 && screen.ends_with(L"\n\n")) screen.pop_back();
    return screen;
  }
};

TEST_F(ConsoleTest, TextOutsideAsciiShowsInAnyCodePageWhichStaysAsItWas) {
  // Кукушка in Windows-1251.
  Write("Привет.mp3", Frames(1) + Block({"\xCA\xF3\xEA\xF3\xF8\xEA\xE0", "", "", "", "", 1, 12}));
  for (UINT codePage : {437u, 1252u}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(::SetConsoleOutputCP(codePage));
    const std::wstring screen =
        RunOnConsole(L"--fields=title --code-page=1251 \"\u041F\u0440\u0438\u0432\u0435\u0442.mp3\"");
    EXPECT_EQ(screen,
              L"\u041F\u0440\u0438\u0432\u0435\u0442.mp3 (code page 1251)\n"
              L"  title: \u041A\u0443\u043A\u0443\u0448\u043A\u0430\n"
              L"id3v1tag: 1 read, 0 changed, 0 failed\n");
    EXPECT_EQ(::GetConsoleOutputCP(), codePage);
  }
}

}  // namespace
}  // namespace cli_test
