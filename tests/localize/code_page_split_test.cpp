// The two methods read the setting independently: a change between their
// first calls gives them different code pages for the rest of the process.
#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

TEST(CodePageTwoMethods, KeepTheCodePagesOfTheirOwnFirstCalls) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(1252)));

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();

  EXPECT_EQ(ToMultiByte(object, u"\u00e9\u20ac"), "\xE9\x80");
  EXPECT_EQ(statics.WideToMulti(), 1252u);

  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(65001)));
  EXPECT_EQ(ToWide(object, "\xC3\xA9\xE2\x82\xAC"), u"\u00e9\u20ac");
  EXPECT_EQ(statics.MultiToWide(), 65001u);

  // And they stay so, whatever the setting says now.
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(0)));
  EXPECT_EQ(ToMultiByte(object, u"\u00e9\u20ac"), "\xE9\x80");
  EXPECT_EQ(ToWide(object, "\xC3\xA9\xE2\x82\xAC"), u"\u00e9\u20ac");
  EXPECT_EQ(statics.WideToMulti(), 1252u);
  EXPECT_EQ(statics.MultiToWide(), 65001u);
  test_registry::DeleteSettingsKey();
}

}  // namespace
