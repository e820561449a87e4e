// The resource functions of the platform layer, one table for both builds:
// on Windows (under Wine) the system's over the resource-only DLLs, elsewhere
// ours over the .res files compiled from the same .rc files. Runs in the C
// locale, so that the user's and the system's language are US English.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "localize/string_module.h"
#include "platform/platform.h"

namespace {

using platform::MakeIntResource;

// Each test gets a fixture object of its own, and with it a module handle that is loaded with the
// object, checked in SetUp and released in TearDown.
class ResourcePlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_hModule, nullptr) << StringModule::PathOf("QVLanguages");
  }
  void TearDown() override {
    if (m_hModule != nullptr) {
      EXPECT_TRUE(platform::FreeResourceModule(m_hModule));
    }
  }

  // Entry 0 of the block found, or "<none>".
  std::u16string Find(const char16_t* type, const char16_t* name, uint16_t language) {
    // The steps are those of a host: find the resource for a language, then ask for its data and
    // its size.
    const platform::ResourceHandle resource =
        platform::FindResourceExW(m_hModule, type, name, language);
    if (resource == nullptr) return u"<none>";
    const auto* data = static_cast<const uint8_t*>(platform::LoadResource(m_hModule, resource));
    const uint32_t size = platform::SizeofResource(m_hModule, resource);
    if (data == nullptr || size < 2) return u"<no data>";
    uint16_t count;
    std::memcpy(&count, data, 2);
    // A string block starts with a 16-bit count, followed by that many units. "ja-JP" has a count
    // of 5 and so needs 12 bytes; the size is checked before the units are copied.
    if (size < 2u + 2u * count) return u"<short>";
    std::u16string text(count, u'\0');
    std::memcpy(text.data(), data + 2, 2u * count);
    return text;
  }

  // The member is initialized before SetUp runs, which is why a failed load can be reported there.
  platform::ModuleHandle m_hModule =
      platform::LoadResourceModule(StringModule::PathOf("QVLanguages").u16string().c_str());
};

struct Row {
  const char* name;
  uint16_t block;
  uint16_t language;
  const char16_t* expected;
};

TEST_F(ResourcePlatform, LanguageChoice) {
  // The low ten bits of a language are the primary language and the rest is the sublanguage:
  // 0x0411 is 0x11 with sublanguage 1. An explicit language falls back to its own neutral form or
  // to neutral, but not to a sister: Australian English does not find en-GB in block 4. The first
  // language of the table is a last resort only for 0x0400 and 0x0800.
  const Row rows[] = {
      {"exact language", 1, 0x0411, u"ja-JP"},
      {"exact neutral", 1, 0x0000, u"neutral"},
      {"other language falls back to neutral", 1, 0x0419, u"neutral"},
      {"primary language with neutral sublanguage", 1, 0x0011, u"neutral"},
      {"explicit language, no neutral: not found", 3, 0x0407, u"<none>"},
      {"explicit Russian", 3, 0x0419, u"ru-RU"},
      {"Russian neutral sublanguage: not found", 3, 0x0019, u"<none>"},
      {"Japanese finds Japanese neutral", 4, 0x0411, u"ja-neutral"},
      {"Australian English: not found", 4, 0x0C09, u"<none>"},
      {"exact British English", 4, 0x0809, u"en-GB"},
      {"LANG_USER_DEFAULT itself", 5, 0x0400, u"user-default"},
      {"LANG_SYSTEM_DEFAULT: the system's language", 2, 0x0800, u"en-US"},
      {"LANG_SYSTEM_DEFAULT, else the first language", 3, 0x0800, u"ja-JP"},
      {"LANG_USER_DEFAULT, user's language", 2, 0x0400, u"en-US"},
      {"LANG_USER_DEFAULT, English neutral", 6, 0x0400, u"en-neutral"},
      {"LANG_USER_DEFAULT, else the first language", 7, 0x0400, u"de-DE"},
      {"missing block", 8, 0x0400, u"<none>"},
      {"missing block, neutral", 8, 0x0000, u"<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Type 6 is RT_STRING, and the block number serves as the resource's name.
    EXPECT_EQ(Find(MakeIntResource(6), MakeIntResource(row.block), row.language), row.expected);
  }
}

TEST_F(ResourcePlatform, TypesAndNames) {
  // A name of "#" and decimal digits means the same as the integer id. An unused type, a type
  // given by text and the id 0 find nothing.
  EXPECT_EQ(Find(u"#6", u"#1", 0x0411), u"ja-JP");
  EXPECT_EQ(Find(MakeIntResource(6), u"#2", 0x0419), u"ru-RU");
  EXPECT_EQ(Find(MakeIntResource(10), MakeIntResource(1), 0x0000), u"<none>");
  EXPECT_EQ(Find(u"STRINGS", MakeIntResource(1), 0x0000), u"<none>");
  EXPECT_EQ(Find(MakeIntResource(6), u"#0", 0x0000), u"<none>");
}

TEST_F(ResourcePlatform, SizesAreTheBlocks) {
  // Count and seven units, fifteen empty counts: 23 units.
  const platform::ResourceHandle neutral =
      platform::FindResourceExW(m_hModule, MakeIntResource(6), MakeIntResource(1), 0x0000);
  ASSERT_NE(neutral, nullptr);
  EXPECT_EQ(platform::SizeofResource(m_hModule, neutral), 46u);
  const platform::ResourceHandle japanese =
      platform::FindResourceExW(m_hModule, MakeIntResource(6), MakeIntResource(1), 0x0411);
  ASSERT_NE(japanese, nullptr);
  // Two languages of one block are separate resources, with their own handles and data.
  EXPECT_NE(japanese, neutral);
  // The count, five units and fifteen empty counts make 21 units, or 42 bytes.
  EXPECT_EQ(platform::SizeofResource(m_hModule, japanese), 42u);
  EXPECT_NE(platform::LoadResource(m_hModule, japanese), platform::LoadResource(m_hModule, neutral));
}

TEST(ResourcePlatformModules, MissingFilesAndForeignHandles) {
  EXPECT_EQ(platform::LoadResourceModule(StringModule::PathOf("QVNoSuchModule").u16string().c_str()),
            nullptr);
  // The program itself has no string tables.
  EXPECT_EQ(platform::FindResourceExW(nullptr, MakeIntResource(6), MakeIntResource(1), 0x0400),
            nullptr);
}

}  // namespace
