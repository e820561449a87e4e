// A settings store that is not a well-formed store: the setting cannot be
// read, the module converts with code page 0, and the file is left exactly as
// it was (the write of the default fails).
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

TEST(CodePageDamagedStore, ConvertsWithCodePageZeroAndLeavesTheFile) {
  test_registry::UseScratchStore();
  const std::filesystem::path store = std::getenv("MEMID3V1_REGISTRY_FILE");
  const std::string garbage =
      "MemID3V1 registry 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
      "\"Default CP\"=dword:0000fde9\n\"Broken\"=hex:0\n";
  std::ofstream(store, std::ios::binary) << garbage;

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();
  const std::u16string text = u"Caf\u00e9";
  EXPECT_EQ(ToMultiByte(object, text), PlatformToMultiByte(0, text));
  EXPECT_EQ(statics.WideToMulti(), 0u) << "the readable-looking 65001 is not taken from a damaged store";
  const std::string narrow = "Caf\xE9";
  EXPECT_EQ(ToWide(object, narrow), PlatformToWide(0, narrow));
  EXPECT_EQ(statics.MultiToWide(), 0u);
  EXPECT_EQ(ReadText(store), garbage);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
}

}  // namespace
