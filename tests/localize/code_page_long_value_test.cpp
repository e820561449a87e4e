// A value longer than four bytes cannot be read: the code page is 0 and the
// value is replaced by REG_DWORD 0.
#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

std::vector<uint8_t> TextBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

TEST(CodePageLongValues, CountAsUnreadableAndAreReplaced) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  ASSERT_TRUE(test_registry::WriteSetting(1, TextBytes(u"1252")));  // ten bytes

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();

  const std::u16string text = u"Caf\u00e9";
  EXPECT_EQ(ToMultiByte(object, text), PlatformToMultiByte(0, text));
  EXPECT_EQ(statics.WideToMulti(), 0u);
  test_registry::Setting setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.type, 4u);
  EXPECT_EQ(setting.data, DwordBytes(0));

  // Five bytes of binary are too long as well.
  ASSERT_TRUE(test_registry::WriteSetting(3, {0xE9, 0xFD, 0x00, 0x00, 0x00}));
  const std::string narrow = "Caf\xE9";
  EXPECT_EQ(ToWide(object, narrow), PlatformToWide(0, narrow));
  EXPECT_EQ(statics.MultiToWide(), 0u);
  setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.type, 4u);
  EXPECT_EQ(setting.data, DwordBytes(0));
  test_registry::DeleteSettingsKey();
}

}  // namespace
