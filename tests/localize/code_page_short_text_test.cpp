// Values of other types with at most four bytes are taken byte for byte, low
// byte first: REG_SZ "A" (41 00 00 00) is code page 65, a three-byte
// REG_BINARY E4 04 00 is 1252. Neither is rewritten.
#include "localize/code_page_test_support.h"
#include "localize/test_registry.h"

namespace {

TEST(CodePageShortValues, AreTakenByteForByte) {
  test_registry::UseScratchStore();
  test_registry::DeleteSettingsKey();
  const std::vector<uint8_t> textA = {0x41, 0x00, 0x00, 0x00};  // "A" and its terminator
  ASSERT_TRUE(test_registry::WriteSetting(1, textA));

  CodePageStatics statics;
  ASSERT_TRUE(statics.Loaded());
  DQVLocalizeDll object = HostObject();

  // Code page 65 is no code page: the platform's failure (0) comes back as is.
  const std::u16string text = u"abc";
  const int result = object.QVTN_WideCharToMultiByte(Units(text), -1, nullptr, 0);
  EXPECT_EQ(statics.WideToMulti(), 65u);
  EXPECT_EQ(result, platform::WideCharToMultiByte(65, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr));
  test_registry::Setting setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.type, 1u);
  EXPECT_EQ(setting.data, textA);

  ASSERT_TRUE(test_registry::WriteSetting(3, {0xE4, 0x04, 0x00}));
  EXPECT_EQ(ToWide(object, "\xE9\x80"), u"\u00e9\u20ac");  // Windows-1252
  EXPECT_EQ(statics.MultiToWide(), 1252u);
  EXPECT_EQ(statics.WideToMulti(), 65u);
  setting = test_registry::ReadSetting();
  EXPECT_EQ(setting.type, 3u);
  EXPECT_EQ(setting.data, (std::vector<uint8_t>{0xE4, 0x04, 0x00}));
  test_registry::DeleteSettingsKey();
}

}  // namespace
