// Block text in the system code page: run once in a Cyrillic locale (code
// page 1251) and once in a Japanese one (code page 932); each run selects its
// suite with --gtest_filter.
#include <gtest/gtest.h>

#include <string>

#include "id3v1/codec_test_support.h"

namespace {

using CodePageCodec = TagMemoryFixture;

const FieldCode kTitle[] = {ATTR_TITLE, FIELDS_END};
BlockBytes Sentinel() { return BlockBytes(128, 0xFF).Put(0, "TAG"); }

struct CodePageRow {
  const char* name;
  std::u16string text;
  std::string fieldBytes;  // what the title field starts with after encoding
};

void ExpectTitleRows(ITagMemory* object, const CodePageRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const CodePageRow& row = rows[i];
    SCOPED_TRACE(row.name);
    HostTag tag({{ATTR_TITLE, row.text}});
    HostBlock templateBlock(Sentinel());
    CMemBlock* block = object->TagToMemory(&templateBlock.block, &tag.tag, kTitle);
    ASSERT_NE(block, nullptr);
    const BlockBytes expected = Sentinel().Put(3, row.fieldBytes);
    EXPECT_EQ(BytesOf(*block), expected.bytes);
    object->ReleaseMemory(block);
  }
}

// The title field's text decoded from bytes.
std::u16string DecodedTitle(ITagMemory* object, const std::string& fieldBytes) {
  HostBlock host(BlockBytes().Put(3, fieldBytes));
  CTag* tag = object->MemoryToTag(&host.block, kTitle, 0);
  EXPECT_NE(tag, nullptr);
  if (tag == nullptr) return u"<null>";
  const auto text = AttributeTextOf(*tag, ATTR_TITLE);
  object->ReleaseTag(tag);
  return text.value_or(u"<empty>");
}

TEST_F(CodePageCodec, Cyrillic) {
  EXPECT_EQ(DecodedTitle(m_pObject, "\xCF\xF0\xE8\xE2\xE5\xF2"), u"Привет");
  const CodePageRow rows[] = {
      // One byte per character: the counts are those of any text.
      {"Cyrillic text", u"Привет", std::string("\xCF\xF0\xE8\xE2\xE5\xF2") + '\0'},
      {"characters the code page lacks", u"日本", std::string("??") + '\0'},
      {"30 Cyrillic letters fill the field", std::u16string(31, u'Ж'), std::string(30, '\xC6')},
  };
  ExpectTitleRows(m_pObject, rows, std::size(rows));
}

TEST_F(CodePageCodec, Japanese) {
  const std::string nihongo = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語 in code page 932
  EXPECT_EQ(DecodedTitle(m_pObject, nihongo), u"日本語");
  EXPECT_EQ(DecodedTitle(m_pObject, "\xB1\xB2\xB3"), u"ｱｲｳ");
  std::string sixteenKanji;
  for (int i = 0; i < 16; ++i) sixteenKanji += "\x93\xFA";
  const CodePageRow rows[] = {
      // Two bytes per character: the count grows to hold the text and its
      // terminator, and the template's old bytes stay behind it.
      {"three kanji", u"日本語", nihongo + '\0'},
      {"half-width katakana are one byte each", u"ｱｲｳ", std::string("\xB1\xB2\xB3") + '\0'},
      {"sixteen kanji: fifteen fill the field", std::u16string(16, u'日'),
       sixteenKanji.substr(0, 30)},
      {"a cut never splits a character", u"a" + std::u16string(15, u'日'),
       "a" + sixteenKanji.substr(0, 28) + '\0'},
  };
  ExpectTitleRows(m_pObject, rows, std::size(rows));
}

TEST_F(CodePageCodec, JapaneseRoundTrip) {
  const TagTexts texts = {{ATTR_TITLE, u"日本語のタイトル"}, {ATTR_ARTIST, u"歌手"},
                          {ATTR_ALBUM, u"アルバム"},        {ATTR_COMMENT, u"コメント"},
                          {ATTR_YEAR, u"2020"},             {ATTR_TRACK, u"3"}};
  HostTag tag(texts);
  CMemBlock* block = m_pObject->TagToMemoryNoTemplate(&tag.tag, nullptr);
  ASSERT_NE(block, nullptr);
  const FieldCode withoutGenre[] = {FIELDS_SET_1030, ATTR_COMMENT, FIELDS_END};
  CTag* decoded = m_pObject->MemoryToTag(block, withoutGenre, 0);
  ASSERT_NE(decoded, nullptr);
  ExpectTagTexts(*decoded, texts);
  m_pObject->ReleaseTag(decoded);
  m_pObject->ReleaseMemory(block);
}

}  // namespace
