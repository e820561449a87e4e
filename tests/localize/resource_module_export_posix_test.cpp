// LoadResourceModule and FreeResourceModule, the module's way for hosts on
// systems without Windows modules to get a handle for m_hResModule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "host/module_loader.h"
#include "localize/localize_strings.h"
#include "localize/string_module.h"
#include "support/temp_dir.h"

namespace {

using PFN_LoadResourceModule = void* (*)(const WCHAR16*);
using PFN_FreeResourceModule = int (*)(void*);

std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourceModuleExports, AreFoundByName) {
  CLoadedModule module("MemID3V1");
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  const auto load = module.Function<PFN_LoadResourceModule>("LoadResourceModule");
  const auto release = module.Function<PFN_FreeResourceModule>("FreeResourceModule");
  ASSERT_NE(load, nullptr);
  ASSERT_NE(release, nullptr);
  void* handle = load(StringModule::PathOf("QVStrings").u16string().c_str());
  ASSERT_NE(handle, nullptr);
  DQVLocalizeDll object{};
  object.m_hResModule = handle;
  U16String text;
  EXPECT_EQ(object.GetStringFromID(0, text, U16String()), 0);
  EXPECT_EQ(FromU16(text), u"Zero");
  EXPECT_EQ(release(handle), 1);
  EXPECT_EQ(release(handle), 0) << "a handle is released once";
}

TEST(ResourceModuleExports, ADamagedFileIsRefusedWhole) {
  const std::vector<char> good = ReadBytes(StringModule::PathOf("QVStrings"));
  ASSERT_GT(good.size(), 64u);
  TempDir folder;
  // Cut inside the second record's header, and inside its data (the first
  // record is the empty one of 32 bytes, the second has a 32-byte header).
  for (const size_t length : {size_t{40}, size_t{32 + 32 + 10}}) {
    SCOPED_TRACE(length);
    const auto cut = folder.Write("cut.res", std::string(good.data(), length));
    void* handle = LoadResourceModule(cut.u16string().c_str());
    EXPECT_EQ(handle, nullptr);
    if (handle != nullptr) FreeResourceModule(handle);
  }
}

}  // namespace
