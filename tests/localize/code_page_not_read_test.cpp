// A stored 0xFFFFFFFF leaves a method in the state "not read": every call
// reads the setting again and converts with 0xFFFFFFFF as the code page.
#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

TEST(CodePageStoredNotRead, IsReadAgainAtEveryCall) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(0xFFFFFFFF)));

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();
  const std::u16string text = u"\u00e9";

  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    const int result = object.QVTN_WideCharToMultiByte(Units(text), -1, nullptr, 0);
    EXPECT_EQ(result, platform::WideCharToMultiByte(0xFFFFFFFF, 0, text.c_str(), -1, nullptr, 0,
                                                    nullptr, nullptr));
    EXPECT_EQ(statics.WideToMulti(), kNotRead);
    const test_registry::Setting setting = test_registry::ReadSetting();
    EXPECT_EQ(setting.type, 4u);
    EXPECT_EQ(setting.data, DwordBytes(0xFFFFFFFF)) << "a value that was read is not rewritten";
  }
  // The next call reads the setting again and finds the new value.
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(65001)));
  EXPECT_EQ(ToMultiByte(object, text), "\xC3\xA9");
  EXPECT_EQ(statics.WideToMulti(), 65001u);
  // Read for good now: later changes do not reach it.
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(1252)));
  EXPECT_EQ(ToMultiByte(object, text), "\xC3\xA9");
  EXPECT_EQ(statics.WideToMulti(), 65001u);

  // The other method on its own: not read while the value is 0xFFFFFFFF, then
  // the value created anew when the key has gone.
  ASSERT_TRUE(test_registry::WriteSetting(4, DwordBytes(0xFFFFFFFF)));
  const std::string narrow = "\xC3\xA9";
  EXPECT_EQ(object.QVTN_MultiByteToWideChar(narrow.c_str(), -1, nullptr, 0),
            platform::MultiByteToWideChar(0xFFFFFFFF, 0, narrow.c_str(), -1, nullptr, 0));
  EXPECT_EQ(statics.MultiToWide(), kNotRead);
  test_registry::DeleteSettingsKey();
  EXPECT_EQ(ToWide(object, narrow), PlatformToWide(0, narrow));
  EXPECT_EQ(statics.MultiToWide(), 0u);
  const test_registry::Setting created = test_registry::ReadSetting();
  EXPECT_EQ(created.type, 4u);
  EXPECT_EQ(created.data, DwordBytes(0));
  test_registry::DeleteSettingsKey();
}

}  // namespace
