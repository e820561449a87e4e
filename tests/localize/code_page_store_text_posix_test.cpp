// What the module leaves in an empty settings store: the key path and the
// value "Default CP" as REG_DWORD 0, read here from the file itself. The
// second method finds the value and writes nothing.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CodePageStoreText, TheModuleWritesTheKeyAndADwordZero) {
  test_registry::UseScratchStore();
  const std::filesystem::path store = std::getenv("MEMID3V1_REGISTRY_FILE");
  ASSERT_FALSE(std::filesystem::exists(store));

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();
  EXPECT_EQ(ToMultiByte(object, u"abc"), "abc");
  EXPECT_EQ(statics.WideToMulti(), 0u);
  EXPECT_EQ(ReadText(store),
            "MemID3V1 registry 1\n"
            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel]\n"
            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone]\n"
            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0]\n"
            "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
            "\"Default CP\"=dword:00000000\n");

  struct stat before;
  ASSERT_EQ(::stat(store.c_str(), &before), 0);
  EXPECT_EQ(ToWide(object, "abc"), u"abc");
  EXPECT_EQ(statics.MultiToWide(), 0u);
  struct stat after;
  ASSERT_EQ(::stat(store.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a value that was found is not written again";
}

}  // namespace
