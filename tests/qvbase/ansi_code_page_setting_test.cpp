// The host's setting of what code page 0 stands for, as a host uses it: QVBase
// found by its exported names at run time, and the module, which converts
// with code page 0, following the setting. This program runs in the C locale,
// so the system's ANSI code page is 1252 on both builds.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "id3v1/codec_test_support.h"

namespace {

constexpr uint32_t kSystemCodePage = 1252;

// A host keeps QVBase loaded for its whole life, as a process-wide setting
// needs (its conversion tables, built once, stay with it); so does this
// program. The module, loaded later, refers to the same library.
// Loaded before the first module, which then finds it loaded.
const CLoadedModule& g_qvbase = *new CLoadedModule("QVBase");

// QVBase's exports by their C++ names, as the module and a host find them.
class QVBaseSetting : public TagMemoryFixture {
 protected:
  void SetUp() override {
    TagMemoryFixture::SetUp();
    ASSERT_TRUE(g_qvbase.IsLoaded()) << g_qvbase.Error();
    m_pSet = g_qvbase.Function<bool (*)(uint32_t)>("_Z17mfSetAnsiCodePagej");
    m_pGet = g_qvbase.Function<uint32_t (*)()>("_Z17mfGetAnsiCodePagev");
    m_pToWide = g_qvbase.Function<std::u16string (*)(const char*, uint32_t)>(
        "_Z16mfConvertMBCSToTB5cxx11PKcj");
    m_pToNarrow = g_qvbase.Function<std::string (*)(const char16_t*, uint32_t)>(
        "_Z16mfConvertTToMBCSB5cxx11PKDsj");
    ASSERT_NE(m_pSet, nullptr);
    ASSERT_NE(m_pGet, nullptr);
    ASSERT_NE(m_pToWide, nullptr);
    ASSERT_NE(m_pToNarrow, nullptr);
    ASSERT_EQ(m_pGet(), kSystemCodePage);
  }
  // Every test leaves the process as it found it.
  void TearDown() override {
    if (m_pSet != nullptr) {
      EXPECT_TRUE(m_pSet(0));
    }
    TagMemoryFixture::TearDown();
  }

  // The module's decoding of a block whose title field holds fieldBytes.
  std::u16string DecodedTitle(const std::string& fieldBytes) {
    const FieldCode title[] = {ATTR_TITLE, FIELDS_END};
    HostBlock host(BlockBytes().Put(0, "TAG").Put(3, fieldBytes));
    CTag* tag = m_pObject->MemoryToTag(&host.block, title, 0);
    EXPECT_NE(tag, nullptr);
    if (tag == nullptr) return u"<null>";
    const auto text = AttributeTextOf(*tag, ATTR_TITLE);
    m_pObject->ReleaseTag(tag);
    return text.value_or(u"<empty>");
  }

  // The bytes of the title field after the module encodes text into a fresh block.
  std::string EncodedTitle(const std::u16string& text) {
    const FieldCode title[] = {ATTR_TITLE, FIELDS_END};
    HostTag tag({{ATTR_TITLE, text}});
    CMemBlock* block = m_pObject->TagToMemoryNoTemplate(&tag.tag, title);
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return "<null>";
    const std::string field(reinterpret_cast<const char*>(block->pData) + 3, 30);
    m_pObject->ReleaseMemory(block);
    return field.substr(0, field.find('\0'));
  }

  bool (*m_pSet)(uint32_t) = nullptr;
  uint32_t (*m_pGet)() = nullptr;
  std::u16string (*m_pToWide)(const char*, uint32_t) = nullptr;
  std::string (*m_pToNarrow)(const char16_t*, uint32_t) = nullptr;
};

struct SettingRow {
  const char* label;
  uint32_t codePage;
  std::string narrow;
  std::u16string wide;
};

const SettingRow kRows[] = {
    {"Cyrillic 1251", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
    {"KOI8-R", 20866, "\xF0\xD2\xC9\xD7\xC5\xD4", u"Привет"},
    {"Greek 1253", 1253, "\xC1\xE8\xDE\xED\xE1", u"Αθήνα"},
    {"Japanese 932", 932, "\x93\xFA\x96\x7B\x8C\xEA", u"日本語"},
    {"Big5 950", 950, "\xA4\xA4\xA4\xE5", u"中文"},
    {"UTF-8", 65001, "\xC3\xA9t\xC3\xA9", u"été"},
};

// QVBase's conversions and the module's, in each code page set; conversions
// that name their code page are not affected.
TEST_F(QVBaseSetting, CodePageZeroFollowsTheSetting) {
  for (const SettingRow& row : kRows) {
    SCOPED_TRACE(row.label);
    ASSERT_TRUE(m_pSet(row.codePage));
    EXPECT_EQ(m_pGet(), row.codePage);
    EXPECT_EQ(m_pToWide(row.narrow.c_str(), 0), row.wide);
    EXPECT_EQ(m_pToNarrow(row.wide.c_str(), 0), row.narrow);
    EXPECT_EQ(DecodedTitle(row.narrow), row.wide);
    EXPECT_EQ(EncodedTitle(row.wide), row.narrow);
    EXPECT_EQ(m_pToWide("Caf\xE9", 1252), u"Café");
  }
}

TEST_F(QVBaseSetting, ZeroRestoresTheSystemCodePage) {
  ASSERT_TRUE(m_pSet(1251));
  EXPECT_EQ(DecodedTitle("\xCF\xF0"), u"Пр");
  ASSERT_TRUE(m_pSet(0));
  EXPECT_EQ(m_pGet(), kSystemCodePage);
  EXPECT_EQ(DecodedTitle("\xCF\xF0"), u"Ïð");
}

// A refused code page leaves the setting as it was.
TEST_F(QVBaseSetting, RefusesWhatIsNoSupportedCodePage) {
  ASSERT_TRUE(m_pSet(1250));
  const struct {
    const char* label;
    uint32_t codePage;
  } refused[] = {
      {"OEM code page", 1}, {"Macintosh code page", 2}, {"thread's code page", 3},
      {"unknown number", 99999}, {"all bits set", 0xFFFFFFFFu},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.label);
    EXPECT_FALSE(m_pSet(row.codePage));
    EXPECT_EQ(m_pGet(), 1250u);
    EXPECT_EQ(DecodedTitle("\xB9"), u"ą");
  }
}

// One setting for the process: made on one thread, every other thread converts with it.
TEST_F(QVBaseSetting, SettingIsProcessWide) {
  std::thread setter([this] { EXPECT_TRUE(m_pSet(1251)); });
  setter.join();
  EXPECT_EQ(m_pGet(), 1251u);
  std::u16string seen;
  std::thread reader([&] { seen = m_pToWide("\xC0", 0); });
  reader.join();
  EXPECT_EQ(seen, u"А");
  EXPECT_EQ(DecodedTitle("\xC0"), u"А");
}

}  // namespace
