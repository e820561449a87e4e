// The detector on tags written in each candidate code page: the text of each
// row is encoded with the platform's conversion, and the detector must name
// that code page again (plain ASCII text: US-ASCII).
#include "code_page_detect/code_page_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using code_page_detect::kPlainAscii;
using code_page_detect::TagFields;

// The fields' bytes in codePage (each field's text holds only characters the
// page has).
TagFields Encoded(uint32_t codePage, const std::vector<std::u16string>& texts) {
  TagFields fields;
  for (const std::u16string& text : texts) {
    char bytes[128];
    const int n = text.empty() ? 0
                               : platform::WideCharToMultiByte(
                                     codePage, 0, text.data(), static_cast<int>(text.size()),
                                     bytes, sizeof bytes, nullptr, nullptr);
    fields.emplace_back(bytes, static_cast<size_t>(n > 0 ? n : 0));
  }
  return fields;
}

struct TagRow {
  const char* label;
  uint32_t codePage;
  std::vector<std::u16string> texts;  // title, artist, album, year, comment
};

const TagRow kTags[] = {
    {"English, plain ASCII", 1252, {u"Yesterday", u"The Beatles", u"Help!", u"1965", u""}},
    {"empty tag", 1252, {u"", u"", u"", u"", u""}},
    {"Finnish, not Cyrillic", 1252, {u"Petäjäveräjät", u"", u"", u"", u""}},
    {"Finnish, upper case", 1252, {u"PETÄJÄVERÄJÄT", u"", u"", u"", u""}},
    {"German", 1252, {u"Über den Wolken", u"Reinhard Mey", u"Mein achtel Lorbeerblatt", u"1974", u""}},
    {"French", 1252, {u"Ne me quitte pas", u"Jacques Brel", u"La valse à mille temps", u"1959", u"Chanson française"}},
    {"Spanish", 1252, {u"Años de soledad", u"Peña", u"", u"", u""}},
    {"Danish", 1252, {u"Smørrebrød på bordet", u"", u"", u"", u""}},
    {"Swedish", 1252, {u"Fåglarna över sjön", u"", u"", u"", u""}},
    // A full field was cut by its writer: its last letter ends no word.
    {"Spanish field cut after a letter", 1252, {u"Cuentos del abuelo y la cabañ", u"", u"", u"", u""}},
    // Latin and Cyrillic letters do not meet inside a word.
    {"Swedish, upper case", 1252, {u"BLÅ", u"", u"", u"", u""}},
    {"Spanish, upper case", 1252, {u"JÓ", u"", u"", u"", u""}},
    // Read alike in 1250 and 1252: the commoner page.
    {"Spanish city", 1252, {u"Bogotá", u"", u"", u"", u""}},
    {"Icelandic band", 1252, {u"Sigur Rós", u"", u"", u"", u""}},
    // Letters few of the Western languages share, and short common words:
    // 1250 reads "Ég sé ţig" and "ętre", 1255 "Saudade י".
    {"Icelandic", 1252, {u"Ég sé þig", u"", u"", u"", u""}},
    {"French, short words", 1252, {u"être ou ne pas être", u"", u"", u"", u""}},
    {"Portuguese, a lone letter after a word", 1252, {u"Saudade é", u"", u"", u"", u""}},
    {"Russian in 1251", 1251, {u"Кукушка", u"Кино", u"Чёрный альбом", u"1990", u""}},
    {"Russian in 1251, upper case", 1251, {u"ГРУППА КРОВИ", u"КИНО", u"", u"", u""}},
    {"Ukrainian in 1251", 1251, {u"Червона рута", u"Софія Ротару", u"", u"", u""}},
    {"Bulgarian in 1251", 1251, {u"Хубава си, моя горо", u"", u"", u"", u""}},
    {"Russian in KOI8-R", 20866, {u"Кукушка", u"Кино", u"Чёрный альбом", u"1990", u""}},
    {"Russian in KOI8-R, upper case", 20866, {u"ГРУППА КРОВИ", u"КИНО", u"", u"", u""}},
    // 1255 reads "Ч" as a right-to-left mark and the other capitals as
    // Hebrew letters: a mark inside a Hebrew word.
    {"Russian in KOI8-R, upper case with \"Ч\"", 20866, {u"ЗАЧЕМ", u"", u"", u"", u""}},
    {"Polish", 1250, {u"Żółta łódź", u"Czesław Niemen", u"Dziwny jest ten świat", u"1967", u""}},
    {"Czech", 1250, {u"Příliš žluťoučký kůň", u"", u"", u"", u""}},
    {"Greek", 1253, {u"Τα παιδιά του Πειραιά", u"Μελίνα Μερκούρη", u"", u"1960", u""}},
    // Greek capitals drop the tonos; KOI8-R reads these bytes as Russian-like
    // small letters ("суммежа стом оуяамо"), so a lone word is no clear call
    // (below).
    {"Greek, upper case", 1253, {u"ΣΥΝΝΕΦΑ ΣΤΟΝ ΟΥΡΑΝΟ", u"", u"", u"", u""}},
    // Capitals as programs make them keep it: GBK reads "ΑΡΧΕΊΟ" as two
    // Chinese characters and "ΑΝΟΊΞΤΕ" as Thai in 874.
    {"Greek, upper case with the tonos", 1253, {u"ΑΡΧΕΊΟ", u"", u"", u"", u""}},
    {"Greek, short words in capitals with the tonos", 1253, {u"ΑΝΟΊΞΤΕ", u"ΕΆΝ", u"ΤΑ", u"", u""}},
    {"Japanese", 932, {u"上を向いて歩こう", u"坂本九", u"", u"1961", u""}},
    {"Japanese kana", 932, {u"さくらさくら", u"", u"", u"", u""}},
    {"Simplified Chinese", 936, {u"月亮代表我的心", u"邓丽君", u"", u"1977", u""}},
    {"Traditional Chinese", 950, {u"月亮代表我的心", u"鄧麗君", u"", u"1977", u""}},
    {"Korean", 949, {u"아리랑", u"조용필", u"", u"", u""}},
    {"Italian", 1252, {u"Perché non ci sarò", u"", u"", u"", u""}},
    {"Portuguese", 1252, {u"Canção do mar", u"Dulce Pontes", u"", u"", u""}},
    {"Slovak", 1250, {u"Ďaleko od ľudí", u"", u"", u"", u""}},
    {"Hungarian", 1250, {u"Ősszel a fák alatt", u"", u"", u"", u""}},
    {"Romanian", 1250, {u"Ştiu că mă aştepţi", u"", u"", u"", u""}},
    {"Croatian", 1250, {u"Večeras je naša fešta", u"", u"", u"", u""}},
    {"Croatian, read alike in 1250 and 1252", 1252, {u"Lijepa naša domovino", u"", u"", u"", u""}},
    {"Serbian in 1251", 1251, {u"Ђурђевдан", u"Бијело дугме", u"", u"", u""}},
    {"Macedonian in 1251", 1251, {u"Јовано, Јованке", u"", u"", u"", u""}},
    {"Belarusian in 1251", 1251, {u"Купалінка", u"Песняры", u"", u"", u""}},
    {"Ukrainian in KOI8-U", 21866, {u"Червона рута", u"Софія Ротару", u"Її пісні", u"", u""}},
    {"Russian in DOS 866", 866, {u"Кукушка", u"Кино", u"Чёрный альбом", u"1990", u""}},
    {"Turkish", 1254, {u"Yazı Tipinin Adı", u"Barış Manço", u"", u"", u""}},
    {"Hebrew", 1255, {u"ירושלים של זהב", u"נעמי שמר", u"", u"1967", u""}},
    {"Arabic", 1256, {u"أنا لحبيبي", u"فيروز", u"", u"", u""}},
    // Marks of the text's direction, which no word list holds: KOI8-R and
    // 1251 read these bytes as letters.
    {"Hebrew with right-to-left marks", 1255, {u"\u200Fקובץ\u200F", u"", u"", u"", u""}},
    {"Arabic with right-to-left marks", 1256, {u"\u200Fأغاني\u200F", u"", u"", u"", u""}},
    {"Lithuanian", 1257, {u"Kur giria žaliuoja", u"Žalgiris", u"", u"", u""}},
    // Case endings, which dictionaries of lemmas hardly hold: 1252 reads
    // "Áveskite savo slaptaþodá".
    {"Lithuanian, inflected", 1257, {u"Įveskite savo slaptažodį", u"", u"", u"", u""}},
    {"Latvian", 1257, {u"Dziesmu svētki Rīgā", u"", u"", u"", u""}},
    {"Thai", 874, {u"ลอยกระทง", u"สุนทราภรณ์", u"", u"", u""}},
    // GBK reads byte 0x80 as the euro sign too, and scores this text best: the
    // same text, so the commoner page.
    {"euro sign read alike in GBK", 1252, {u"R€\u007f", u"", u"", u"", u""}},
};

TEST(CodePageDetect, TagsOfEveryCandidate) {
  for (const TagRow& row : kTags) {
    SCOPED_TRACE(row.label);
    const TagFields fields = Encoded(row.codePage, row.texts);
    bool plain = true;
    for (const std::string& field : fields) {
      for (char c : field) plain = plain && static_cast<unsigned char>(c) < 0x80;
    }
    EXPECT_EQ(code_page_detect::DetectTag(fields), plain ? kPlainAscii : row.codePage);
  }
}

// Text that is no valid sequence of a multi-byte page is never read in it: a
// Western title ending in a byte that would lead a two-byte character there.
TEST(CodePageDetect, InvalidSequencesRuleAPageOut) {
  const TagFields fields = {"Caf\xE9", "", "", "", ""};
  const auto scores = code_page_detect::ScoreCandidates({fields});
  ASSERT_EQ(scores.size(), code_page_detect::CandidateCodePages().size());
  double western = 0;
  for (const auto& candidate : scores) {
    if (candidate.uCodePage == 1252) western = candidate.dScore;
  }
  for (const auto& candidate : scores) {
    SCOPED_TRACE(candidate.uCodePage);
    if (candidate.uCodePage == 932 || candidate.uCodePage == 936 || candidate.uCodePage == 949 ||
        candidate.uCodePage == 950) {
      EXPECT_LT(candidate.dScore, western - 500);
    }
  }
  EXPECT_EQ(code_page_detect::DetectTag(fields), 1252u);
}

// Where no reading is clearly ahead of another that gives other text, the
// page the user has is kept and said to be kept, if its own reading is among
// the likely ones ("ÅÄÖ" in 1252 is 14.5 behind KOI8-R's "едж"); a clear
// reading is taken.
TEST(CodePageDetect, UncertainReadingsKeepTheUsersPage) {
  const struct {
    const char* label;
    std::string title;
    std::string album;
    uint32_t kept;
    code_page_detect::Detection expected;
  } rows[] = {
      {"capitals that 1251 reads as \"ЕДЦ\"", "\xC5\xC4\xD6", "", 1252, {1252, false}},
      {"a lone letter", "\xE8", "", 1252, {1252, false}},
      {"a lone letter between Latin words", "Mis \xE0 jour", "", 1252, {1252, false}},
      {"the page kept is the one given", "\xE8", "", 1250, {1250, false}},
      // Where the page kept is itself far behind the close readings, the best
      // of them is taken: "ΣΥΝΝΕΦΑ", which KOI8-R reads as Russian-like small
      // letters, is "ÓÕÍÍÅÖÁ" in 1252; "עבור", with 1251 close behind ("тбеш"),
      // is "òáåø".
      {"a lone Greek word in capitals", "\xD3\xD5\xCD\xCD\xC5\xD6\xC1", "", 1252, {1253, true}},
      {"a lone Hebrew word", "\xF2\xE1\xE5\xF8", "", 1252, {1255, true}},
      {"a page kept that is no candidate is kept all the same", "\xF2\xE1\xE5\xF8", "", 437,
       {437, false}},
      {"a Russian word is clear", "\xCA\xF3\xEA\xF3\xF8\xEA\xE0", "", 1252, {1251, true}},
      // Turkish "ı" and Lithuanian "š" are Icelandic "ý" and "ð" in 1252.
      {"a Turkish word is clear", "GNOME Yard\xFDm", "", 1252, {1254, true}},
      {"a Lithuanian word is clear", "I\xF0trinti failus", "", 1252, {1257, true}},
      // 1256 reads "ž" as a right-to-left mark, which only Arabic text has.
      {"Lithuanian \"ž\" is no mark of direction", "u\xFEniek", "Stund\xFEia", 1252, {1257, true}},
      {"a French tag is clear", "Pr\xE9" "f\xE9rences du syst\xE8me", "Chanson fran\xE7" "aise", 1250,
       {1252, true}},
      {"plain ASCII is no guess", "Yesterday", "", 1250, {kPlainAscii, true}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const TagFields fields = {row.title, "", row.album, "", ""};
    const code_page_detect::Detection tag = code_page_detect::DetectTagOrKeep(fields, row.kept);
    EXPECT_EQ(tag.uCodePage, row.expected.uCodePage);
    EXPECT_EQ(tag.bDetected, row.expected.bDetected);
    const code_page_detect::Detection folder =
        code_page_detect::DetectFolderOrKeep({fields}, row.kept);
    EXPECT_EQ(folder.uCodePage, row.expected.uCodePage);
    EXPECT_EQ(folder.bDetected, row.expected.bDetected);
  }
  // A folder's album repeated in every tag is one text: a lone "è" that 1251
  // reads a little likelier ("и") stays uncertain however many tags repeat it.
  const std::vector<TagFields> italian(10, TagFields{"Questo", "Esterno", "\xE8", "2013", ""});
  const code_page_detect::Detection folder = code_page_detect::DetectFolderOrKeep(italian, 1252);
  EXPECT_EQ(folder.uCodePage, 1252u);
  EXPECT_FALSE(folder.bDetected);
  // Without a page to keep the likeliest reading is the answer all the same:
  // a Cyrillic one ("ЕДЦ" in 1251, "едж" in KOI8-R), not the page kept above.
  const TagFields capitals = {"\xC5\xC4\xD6", "", "", "", ""};
  const auto scores = code_page_detect::ScoreCandidates({capitals});
  const auto best = std::max_element(scores.begin(), scores.end(), [](const auto& a, const auto& b) {
    return a.dScore < b.dScore;
  });
  EXPECT_EQ(code_page_detect::DetectTag(capitals), best->uCodePage);
  EXPECT_TRUE(best->uCodePage == 1251u || best->uCodePage == 20866u) << best->uCodePage;
}

// A folder is one decision over all its tags: its plain ASCII tags and its
// short ones follow the rest.
TEST(CodePageDetect, FolderDecidesForAllItsTags) {
  const struct {
    const char* label;
    uint32_t codePage;
    std::vector<std::vector<std::u16string>> tags;
  } folders[] = {
      {"all plain ASCII", kPlainAscii,
       {{u"One", u"Band", u"Album", u"2001", u""}, {u"Two", u"Band", u"Album", u"2001", u""}}},
      {"Cyrillic with an English title", 1251,
       {{u"Intro", u"Кино", u"Звезда по имени Солнце", u"1989", u""},
        {u"Звезда по имени Солнце", u"Кино", u"Звезда по имени Солнце", u"1989", u""},
        {u"Печаль", u"Кино", u"Звезда по имени Солнце", u"1989", u""}}},
      {"KOI8-R with short titles", 20866,
       {{u"Да", u"Аквариум", u"Радио Африка", u"1983", u""},
        {u"Нет", u"Аквариум", u"Радио Африка", u"1983", u""},
        {u"Рок-н-ролл мёртв", u"Аквариум", u"Радио Африка", u"1983", u""}}},
      {"Big5 with short titles", 950,
       {{u"愛", u"鄧麗君", u"淡淡幽情", u"1983", u""}, {u"獨上西樓", u"鄧麗君", u"淡淡幽情", u"1983", u""}}},
  };
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.label);
    std::vector<TagFields> tags;
    for (const auto& texts : folder.tags) {
      tags.push_back(Encoded(folder.codePage == kPlainAscii ? 1252 : folder.codePage, texts));
    }
    EXPECT_EQ(code_page_detect::DetectFolder(tags), folder.codePage);
  }
}

}  // namespace
