// The tool's folder without the module or without a library the module
// needs: the error names the missing file and why it could not be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

TEST_F(ToolTest, AMissingLibraryIsNamed) {
  const struct {
    const char* label;
    std::string missing;
  } rows[] = {{"the module", ModuleFileName("MemID3V1")},
              {"QVBase, which the module needs", ModuleFileName("QVBase")}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const TempDir folder;
    for (const fs::directory_entry& entry : fs::directory_iterator(InstallDir())) {
      if (entry.path().filename() != row.missing) {
        fs::copy_file(entry.path(), folder.Path() / entry.path().filename());
      }
    }
    const ProcessResult result = RunProcess(folder.Path() / ProgramFileName("id3v1tag"),
                                            {"--version"}, Path(""), folder.Path());
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.nExitCode, 1);
    const std::string prefix = "id3v1tag: cannot load the MemID3V1 module: ";
    ASSERT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
    // The file's name, then the system's reason after it.
    const size_t named = result.err.find(row.missing, prefix.size());
    ASSERT_NE(named, std::string::npos) << result.err;
    EXPECT_GT(result.err.size(), named + row.missing.size() + 8) << result.err;
  }
}

}  // namespace
}  // namespace cli_test
