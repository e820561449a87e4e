// A host that loads the module, uses every part that keeps state (genre
// lookups in both directions, the localisation class and its settings store,
// the code-page conversions of the module and of QVBase), and unloads it again,
// many times. dlclose must really unload the module, QVBase and the system
// library they share (this program does not link it itself), the next load
// must start from the initial state as LoadLibrary does after FreeLibrary, and
// nothing may be left behind: no descriptors here, no memory under valgrind.
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/LocalizeDll.h"
#include "MemID3V1/TagMemory.h"
#include "host/attribute_text.h"
#include "host/module_loader.h"
#include "support/genre_file.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kWideToMultiByteCodePage =
    "_ZZN14DQVLocalizeDll24QVTN_WideCharToMultiByteEPKtiPciE9uCodePage";
constexpr const char* kMultiByteToWideCodePage =
    "_ZZN14DQVLocalizeDll24QVTN_MultiByteToWideCharEPKciPtiE9uCodePage";
constexpr const char* kMultiByteToWide = "_ZN14DQVLocalizeDll24QVTN_MultiByteToWideCharEPKciPti";
constexpr unsigned kNotRead = 0xFFFFFFFF;

// A member function called through its exported address takes the object as
// its first argument on this platform.
using MultiByteToWideFn = int (*)(DQVLocalizeDll*, const char*, int, unsigned short*, int);

size_t OpenDescriptors() {
  size_t n = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) n += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return n - 1;  // the one opendir holds
}

// Whether a library of this file name is mapped into the process, from
// wherever it was loaded.
bool IsLoaded(const std::string& fileName) {
  struct Search {
    const std::string* pName;
    bool found;
  } search{&fileName, false};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr &&
            std::filesystem::path(info->dlpi_name).filename() == *s->pName) {
          s->found = true;
        }
        return 0;
      },
      &search);
  return search.found;
}

std::u16string TextOf(CTag& tag, TagAttributeId id) {
  return AttributeText(tag.GetAttribute(id)).value_or(u"");
}

class ModuleUnloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("MEMID3V1_REGISTRY_FILE", (m_dir.Path() / "registry").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("MEMID3V1_REGISTRY_FILE"); }

  // One load, use and unload; failures are reported as test failures.
  void LoadUseUnload() {
    void* module = ::dlopen(m_modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto* wideCodePage = static_cast<unsigned*>(::dlsym(module, kWideToMultiByteCodePage));
    auto* narrowCodePage = static_cast<unsigned*>(::dlsym(module, kMultiByteToWideCodePage));
    auto multiByteToWide = reinterpret_cast<MultiByteToWideFn>(::dlsym(module, kMultiByteToWide));
    auto create = reinterpret_cast<PFN_NewITagMemory>(::dlsym(module, MEMID3V1_NEW_ITAG_MEMORY));
    auto destroy =
        reinterpret_cast<PFN_DeleteITagMemory>(::dlsym(module, MEMID3V1_DELETE_ITAG_MEMORY));
    ASSERT_TRUE(wideCodePage && narrowCodePage && multiByteToWide && create && destroy);
    // A fresh load starts from the statics' initial values.
    EXPECT_EQ(*wideCodePage, kNotRead);
    EXPECT_EQ(*narrowCodePage, kNotRead);

    DQVLocalizeDll localize{};
    unsigned short wide[8] = {};
    EXPECT_EQ(multiByteToWide(&localize, "abc", -1, wide, 8), 4);
    EXPECT_EQ(*narrowCodePage, 0u);

    ITagMemory* object = create();
    ASSERT_NE(object, nullptr);
    uint8_t bytes[128] = {'T', 'A', 'G', 'T', 'i', 't', 'l', 'e'};
    bytes[127] = 17;
    CMemBlock block;
    block.pData = bytes;
    block.nSize = sizeof bytes;
    CTag* tag = object->MemoryToTag(&block, nullptr, 0);
    block.pData = nullptr;
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(TextOf(*tag, ATTR_TITLE), u"Title");
    EXPECT_EQ(TextOf(*tag, ATTR_GENRE), u"Rock");
    CMemBlock* encoded = object->TagToMemory(nullptr, tag, nullptr);
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(encoded->pData[127], 17);
    object->ReleaseMemory(encoded);
    object->ReleaseTag(tag);
    destroy(object);

    EXPECT_EQ(::dlclose(module), 0);
    EXPECT_FALSE(IsLoaded("libMemID3V1.so")) << "the module stays loaded after dlclose";
    EXPECT_FALSE(IsLoaded("libQVBase.so")) << "QVBase stays loaded after the module went";
    EXPECT_FALSE(IsLoaded("libMemID3V1System.so")) << "the system library outlives its users";
  }

  TempDir m_dir;
  GenreFile m_genres{"[Genre]\ncount=20\n17=Rock\n"};
  const std::string m_modulePath = (ProgramFolder() / "libMemID3V1.so").string();
};

TEST_F(ModuleUnloadTest, EveryUnloadReleasesWhatTheModuleHeld) {
  ASSERT_FALSE(IsLoaded("libMemID3V1.so"));
  ASSERT_FALSE(IsLoaded("libMemID3V1System.so")) << "this host must not load it itself";
  const size_t descriptors = OpenDescriptors();
  for (int i = 0; i < 1000 && !HasFailure(); ++i) {
    SCOPED_TRACE("load " + std::to_string(i + 1));
    LoadUseUnload();
    ASSERT_EQ(OpenDescriptors(), descriptors);
  }
}

}  // namespace
