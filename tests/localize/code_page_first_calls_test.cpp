// The first calls of both conversion methods from many threads at once: every
// call converts with the setting, and ThreadSanitizer (in the build made for
// it) reports nothing. Each round is a fresh process (first_calls_child.cpp),
// since the methods read the setting once per process.
#include "localize/code_page_test_support.h"
#include "localize/first_calls.h"
#include "localize/test_registry.h"

#include "cli/process_runner.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRounds = 100;

TEST(CodePageFirstCalls, EveryConcurrentFirstCallConvertsWithTheSetting) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(first_calls::kCodePage)));
  const std::filesystem::path child = ProgramFolder() / ProgramFileName("localize_first_calls_child");
  TempDir capture;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ProcessResult result = RunProcess(child, {}, ProgramFolder(), capture.Path());
    ASSERT_EQ(result.failure, "");
    // Nothing on stderr: no wrong conversion and no report of ThreadSanitizer.
    EXPECT_TRUE(result.nExitCode == 0 && result.err.empty())
        << "exit code " << result.nExitCode << "\n" << result.err;
    if (::testing::Test::HasFailure()) break;  // the first failing round tells it all
  }
  const test_registry::Setting setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.data, DwordBytes(first_calls::kCodePage)) << "the setting was only read";
  test_registry::DeleteSettingsKey();
}

}  // namespace
