// The tool loads the module and QVBase from its own folder and nowhere else:
// without one of them there, the error names the missing file and why it
// could not be loaded, even with full copies of both on the library search
// path (as with the project's own package installed); with both, --version
// names the files it loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

// The variables that lead the system's loader to folder, as an installed
// package's folders would: LD_LIBRARY_PATH natively, PATH on Windows.
Environment SearchPathWith(const fs::path& folder) {
  if (ProgramFileName("x") == "x") return {{"LD_LIBRARY_PATH", folder.string()}};
  const char* path = std::getenv("PATH");
  return {{"PATH", folder.string() + ";" + (path != nullptr ? path : "")}};
}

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
    const ProcessResult result =
        RunProcess(folder.Path() / ProgramFileName("id3v1tag"), {"--version"}, Path(""),
                   folder.Path(), SearchPathWith(InstallDir()));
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

TEST_F(ToolTest, VersionNamesTheFilesItLoaded) {
  const ProcessResult result = Run({"--version"});
  ASSERT_EQ(result.nExitCode, 0) << result.err;
  const struct {
    const char* label;
    std::string file;
  } rows[] = {{"module file: ", ModuleFileName("MemID3V1")},
              {"QVBase file: ", ModuleFileName("QVBase")}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const size_t at = result.out.find(std::string("\n") + row.label);
    ASSERT_NE(at, std::string::npos) << result.out;
    const size_t from = at + 1 + std::string(row.label).size();
    const fs::path shown = fs::u8path(result.out.substr(from, result.out.find('\n', from) - from));
    EXPECT_TRUE(shown.is_absolute()) << shown;
    EXPECT_TRUE(fs::equivalent(shown, InstallDir() / row.file)) << shown;
  }
}

}  // namespace
}  // namespace cli_test
