// The module and QVBase come from the tool's own folder only: copies in the
// current folder or on PATH are not loaded in their place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

TEST_F(ToolTest, ModulesComeFromTheProgramsFolderOnly) {
  for (const std::string& missing : {ModuleFileName("MemID3V1"), ModuleFileName("QVBase")}) {
    SCOPED_TRACE(missing);
    const TempDir folder;
    for (const fs::directory_entry& entry : fs::directory_iterator(InstallDir())) {
      const fs::path name = entry.path().filename();
      // The current folder has every DLL; the tool's folder lacks one.
      if (name.extension() == ".dll") fs::copy_file(entry.path(), Path("") / name);
      if (name != missing) fs::copy_file(entry.path(), folder.Path() / name);
    }
    const char* path = std::getenv("PATH");
    const Environment environment = {
        {"PATH", Utf8Of(InstallDir()) + ";" + (path != nullptr ? path : "")}};
    const ProcessResult result = RunProcess(folder.Path() / ProgramFileName("id3v1tag"),
                                            {"--version"}, Path(""), folder.Path(), environment);
    ASSERT_EQ(result.failure, "");
    // Not loaded: no module version, and the missing file named.
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_FALSE(Contains(result.out, "module:")) << result.out;
    EXPECT_TRUE(Contains(result.err, missing + ", not found") ||
                Contains(result.err, "; no " + missing + " beside the program\n"))
        << result.err;
    for (const fs::directory_entry& entry : fs::directory_iterator(Path(""))) fs::remove(entry.path());
  }
}

}  // namespace
}  // namespace cli_test
