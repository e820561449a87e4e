// The tool's JSON Lines writer against nlohmann-json's dump (no ASCII
// escapes, ill-formed UTF-8 replaced), which the tool's output used to be:
// the same bytes for every string, tag and failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/cli/json_lines.h"

namespace id3v1tag {
namespace {

using Json = nlohmann::ordered_json;

// The reference output. Indent -1 puts everything on one line, false keeps characters beyond ASCII
// as UTF-8, and replace turns ill-formed bytes into U+FFFD where the default would throw. With
// ordered_json the keys stay in the order of insertion, so whole lines can be compared.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Written(const std::string& text) {
  std::string out;
  AppendJsonString(text, &out);
  return out;
}

TEST(JsonLines, StringsAsTheLibraryWritesThem) {
  // The row with controls is built with explicit lengths, because a string made from a plain
  // literal would end at the zero byte. In the ill-formed rows the number of replacement
  // characters matters too, and in "\xE2\x82x" the x has to survive the cut sequence before it.
  const struct {
    const char* label;
    std::string text;
  } rows[] = {
      {"empty", ""},
      {"plain", "Track 01 - Title.mp3"},
      {"quote and backslash", "a\"b\\c"},
      {"named escapes", "\b\t\n\f\r"},
      {"other controls and DEL", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0')},
      {"two- to four-byte characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
      {"lone continuation and bad leads", "\x80\xC0\xC1\xF5\xFF"},
      {"overlong and surrogate", "\xE0\x80\x80\xED\xA0\x80\xF0\x80\x80\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"cut sequences before ASCII", "\xE2\x82x\xF0\x9F\x8Ey"},
      {"cut sequence at the end", "end\xF0\x9F\x8E"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Written(row.text), Dump(Json(row.text)));
  }
}

TEST(JsonLines, RandomBytesAsTheLibraryWritesThem) {
  // Bytes around every boundary of UTF-8's ranges, in random strings.
  const unsigned char alphabet[] = {0x00, 0x0A, 0x1F, 0x20, 0x22, 0x41, 0x5C, 0x7F, 0x80,
                                    0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                    0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  // A fixed seed gives the same strings in each run, so a failure can be repeated.
  std::mt19937 random(14);
  for (int n = 0; n < 20000; ++n) {
    // Lengths run from 0 to 8, enough for two four-byte characters and for sequences cut off by
    // the end.
    std::string text(random() % 9, '\0');
    for (char& c : text) c = static_cast<char>(alphabet[random() % sizeof alphabet]);
    // The bytes are reported as a list of numbers, since the text itself may not be printable.
    ASSERT_EQ(Written(text), Dump(Json(text)))
        << "bytes " << Json(std::vector<unsigned char>(text.begin(), text.end())).dump();
  }
}

TEST(JsonLines, LinesAsTheLibraryWritesThem) {
  const std::vector<const FieldName*> all = [] {
    std::vector<const FieldName*> fields;
    for (const FieldName& field : AllFields()) fields.push_back(&field);
    return fields;
  }();
  const DecodedTag tag = {{ATTR_TITLE, u"Caf\u00e9 \"Live\""}, {ATTR_ARTIST, u"Tab\there"},
                          {ATTR_ALBUM, std::nullopt},           {ATTR_YEAR, u"1999"},
                          {ATTR_COMMENT, u"\U0001F3B5"},        {ATTR_TRACK, u"007"},
                          {ATTR_GENRE, u"Rock"}};
  Json fields = Json::object();
  fields["title"] = "Caf\xC3\xA9 \"Live\"";
  fields["artist"] = "Tab\there";
  fields["album"] = "";
  fields["year"] = "1999";
  fields["comment"] = "\xF0\x9F\x8E\xB5";
  fields["track"] = 7;
  fields["genre"] = "Rock";
  fields["genre_number"] = 17;
  std::string scratch, out;
  AppendJsonTag("dir/a.mp3", {}, tag, {17, true}, all, &scratch, &out);
  EXPECT_EQ(out, Dump(Json{{"file", "dir/a.mp3"}, {"tag", fields}}) + "\n");

  // No track (ID3v1.0) is null; a track that is no number stays text.
  const std::vector<const FieldName*> track = {FindField("track")};
  out.clear();
  AppendJsonTag("b.mp3", {}, {}, {}, track, &scratch, &out);
  AppendJsonTag("c.mp3", {1251, true}, {{ATTR_TRACK, u"12a"}}, {}, track, &scratch, &out);
  EXPECT_EQ(out, Dump(Json{{"file", "b.mp3"}, {"tag", {{"track", nullptr}}}}) + "\n" +
                     Dump(Json{{"file", "c.mp3"}, {"code_page", 1251}, {"tag", {{"track", "12a"}}}}) +
                         "\n");

  // A page kept where detection was not sure says so after the page.
  out.clear();
  AppendJsonTag("h.mp3", {1252, false}, {{ATTR_TRACK, u"3"}}, {}, track, &scratch, &out);
  EXPECT_EQ(out, Dump(Json{{"file", "h.mp3"}, {"code_page", 1252}, {"code_page_detected", false},
                           {"tag", {{"track", 3}}}}) +
                     "\n");

  // A genre number without a name: null and the number; no genre (255):
  // null alone.
  const std::vector<const FieldName*> genre = {FindField("genre")};
  out.clear();
  AppendJsonTag("f.mp3", {}, {{ATTR_GENRE, std::nullopt}}, {200, false}, genre, &scratch, &out);
  AppendJsonTag("g.mp3", {}, {{ATTR_GENRE, std::nullopt}}, {}, genre, &scratch, &out);
  EXPECT_EQ(out,
            Dump(Json{{"file", "f.mp3"}, {"tag", {{"genre", nullptr}, {"genre_number", 200}}}}) +
                "\n" + Dump(Json{{"file", "g.mp3"}, {"tag", {{"genre", nullptr}}}}) + "\n");

  out.clear();
  AppendJsonNoTag("d.mp3", &out);
  AppendJsonFailure("e.mp3", "permission denied", &out);
  EXPECT_EQ(out, Dump(Json{{"file", "d.mp3"}, {"tag", nullptr}}) + "\n" +
                     Dump(Json{{"file", "e.mp3"}, {"error", "permission denied"}}) + "\n");
}

TEST(JsonLines, NamesThatAreNotUtf8AlsoComeInHex) {
  // The bytes of the name as the system has them: on Windows its UTF-16LE
  // (names are held as WTF-8 there), elsewhere the bytes as they are.
  const bool utf16 = sizeof(std::filesystem::path::value_type) == 2;
  const struct {
    const char* label;
    std::string name;
    const char* hex;  // null: no "file_hex"
    const char* windowsHex;
  } rows[] = {
      {"UTF-8", "Caf\xC3\xA9.mp3", nullptr, nullptr},
      {"a Latin-1 byte", "dir/caf\xE8.mp3", "6469722f636166e82e6d7033",
       "6400690072002f00630061006600fdff2e006d0070003300"},
      {"a lone surrogate in WTF-8", "a\xED\xA0\x80", "61eda080", "610000d8"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::string out;
    AppendJsonNoTag(row.name, &out);
    Json expected = {{"file", row.name}};
    if (row.hex != nullptr) expected["file_hex"] = utf16 ? row.windowsHex : row.hex;
    expected["tag"] = nullptr;
    EXPECT_EQ(out, Dump(expected) + "\n");
  }
}

}  // namespace
}  // namespace id3v1tag
