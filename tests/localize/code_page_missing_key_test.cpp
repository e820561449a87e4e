// No setting at all: each method converts with code page 0 and leaves
// "Default CP" created as REG_DWORD 0.
#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

TEST(CodePageMissingKey, ConvertsWithTheAnsiCodePageAndCreatesTheValue) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  ASSERT_FALSE(test_registry::ReadSetting().keyExists);

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  EXPECT_EQ(statics.WideToMulti(), kNotRead);
  EXPECT_EQ(statics.MultiToWide(), kNotRead);

  DQVLocalizeDll object = HostObject();
  const std::u16string text = u"Caf\u00e9 A";
  EXPECT_EQ(ToMultiByte(object, text), PlatformToMultiByte(0, text));
  EXPECT_EQ(statics.WideToMulti(), 0u);
  EXPECT_EQ(statics.MultiToWide(), kNotRead) << "the other method reads on its own first call";

  const test_registry::Setting created = test_registry::ReadSetting();
  EXPECT_TRUE(created.keyExists);
  ASSERT_TRUE(created.valueExists);
  EXPECT_EQ(created.type, 4u);
  EXPECT_EQ(created.data, DwordBytes(0));

  // The second method finds the value the first one created.
  const std::string narrow = "Caf\xE9 A";
  EXPECT_EQ(ToWide(object, narrow), PlatformToWide(0, narrow));
  EXPECT_EQ(statics.MultiToWide(), 0u);
  EXPECT_EQ(test_registry::ReadSetting().data, DwordBytes(0));

  // The object's fields were never touched.
  EXPECT_EQ(object.m_dwReserved, 0xA5A5A5A5u);
  EXPECT_EQ(object.m_hResModule, HostObject().m_hResModule);
  test_registry::DeleteSettingsKey();
}

}  // namespace
