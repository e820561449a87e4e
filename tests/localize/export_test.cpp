// The module's export table as a host that looks names up sees it: the four
// methods and the two uCodePage statics of DQVLocalizeDll under the
// compiler's names, callable through the addresses found.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "MemID3V1/TagMemory.h"
#include "host/module_loader.h"
#include "localize/export_names.h"
#include "localize/localize_strings.h"
#include "localize/module_exports.h"
#include "localize/string_module.h"

namespace {

using PFN_GetStringPointer = int(METHOD_CALL*)(DQVLocalizeDll*, unsigned int, unsigned short**);
using PFN_GetStringText = int(METHOD_CALL*)(DQVLocalizeDll*, unsigned int, U16String&,
                                            const U16String&);

TEST(LocalizeExports, AllNamesAreExported) {
  CLoadedModule module("MemID3V1");
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  for (const char* name :
       {export_names::kWideToMulti, export_names::kMultiToWide, export_names::kWideToMultiCodePage,
        export_names::kMultiToWideCodePage, export_names::kGetStringPointer,
        export_names::kGetStringText}) {
    EXPECT_NE(module.Symbol(name), nullptr) << name;
  }
}

TEST(LocalizeExports, NothingElseOfTheClassOrItsNamespaceIsExported) {
  // Of the compiler's names, only the six above name the class or the
  // namespace of the localisation code: its private lookup and the shared
  // routines stay inside, whatever they are called.
  CLoadedModule module("MemID3V1");
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  const std::vector<std::string> names = ExportedNames("MemID3V1");
  EXPECT_NE(std::find(names.begin(), names.end(), MEMID3V1_NEW_ITAG_MEMORY), names.end())
      << "the export table was read";
  std::set<std::string> localize;
  for (const std::string& name : names) {
    const bool compilerName = name.rfind("_Z", 0) == 0;
    if (compilerName && (name.find("14DQVLocalizeDll") != std::string::npos ||
                         name.find("8localize") != std::string::npos)) {
      localize.insert(name);
    }
  }
  const std::set<std::string> expected = {
      export_names::kWideToMulti,          export_names::kMultiToWide,
      export_names::kWideToMultiCodePage,  export_names::kMultiToWideCodePage,
      export_names::kGetStringPointer,     export_names::kGetStringText};
  EXPECT_EQ(localize, expected);
}

TEST(LocalizeExports, StaticsStartNotRead) {
  // Nothing in this program converts text, so neither method has read the
  // setting yet.
  CLoadedModule module("MemID3V1");
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  const auto* wideToMulti = static_cast<const unsigned int*>(module.Symbol(export_names::kWideToMultiCodePage));
  const auto* multiToWide = static_cast<const unsigned int*>(module.Symbol(export_names::kMultiToWideCodePage));
  ASSERT_NE(wideToMulti, nullptr);
  ASSERT_NE(multiToWide, nullptr);
  EXPECT_NE(wideToMulti, multiToWide);
  EXPECT_EQ(*wideToMulti, 0xFFFFFFFFu);
  EXPECT_EQ(*multiToWide, 0xFFFFFFFFu);
}

TEST(LocalizeExports, MethodsFoundByNameAreTheMethods) {
  CLoadedModule module("MemID3V1");
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  StringModule strings("QVStrings");
  ASSERT_NE(strings.Handle(), nullptr);
  DQVLocalizeDll object{};
  object.m_hResModule = strings.Handle();

  const auto getPointer = module.Function<PFN_GetStringPointer>(export_names::kGetStringPointer);
  const auto getText = module.Function<PFN_GetStringText>(export_names::kGetStringText);
  ASSERT_NE(getPointer, nullptr);
  ASSERT_NE(getText, nullptr);

  unsigned short* buffer = nullptr;
  EXPECT_EQ(getPointer(&object, 16, &buffer), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(BufferUnits(buffer, 7), std::u16string(u"Sixteen", 8));
  ::operator delete(buffer);
  EXPECT_EQ(getPointer(&object, 2, &buffer), -1);
  EXPECT_EQ(buffer, nullptr);

  U16String text;
  EXPECT_EQ(getText(&object, 48, text, U16(u"none")), 0);
  EXPECT_EQ(FromU16(text), u"Forty-eight");
  EXPECT_EQ(getText(&object, 47, text, U16(u"none")), -1);
  EXPECT_EQ(FromU16(text), u"none");
}

}  // namespace
