// id3v1tag's JSON Lines writer (cli/json_lines.h) on file names and failure
// reasons of any bytes and tag values of any UTF-16 units (lone surrogates
// included), read back with nlohmann-json's strict parser.
//
// Input: four bytes of code page (little-endian); a byte of flags (bit 0:
// the page was kept, not detected; bit 1: the genre list names the genre
// byte; bit 2: there is a genre byte) and the genre byte; a byte with the number of
// fields shown (bits 0-2, 0 meaning all seven) and that many bytes picking
// them (index modulo 7, a field picked again is passed over); for each of
// the seven fields a header byte (bits 0-1: 0 not in the tag, 1 left empty by
// the module, 2 units of one byte each, 3 units of two bytes each,
// little-endian; bits 2-7 the number of units) and its units; a byte with
// the file name's length and its bytes; the failure reason (the rest).
//
// Properties:
//  - each call appends to what the buffer held exactly one line: one
//    newline, at its end;
//  - the line parses as strict JSON, an object with "file" first, then
//    "file_hex" exactly when the name is not UTF-8 (the hex of the name's
//    bytes as the system has them), "code_page" unless the code page is 0
//    and "code_page_detected":false after it when the page was kept, then
//    "tag" with the fields shown in their order, "genre_number" after the
//    genre when there is a genre byte (or "tag" null, or "error");
//  - the strings give back what went in: file names and reasons as UTF-8
//    with each ill-formed part as one U+FFFD, written as the JSON library
//    writes them without ASCII escapes; tag values as the UTF-8 of their
//    units with lone surrogates as U+FFFD, "" for a value the tag lacks; the
//    track a number when it is 1 to 9 digits, null when the tag has none;
//    the genre its text when the list names it, else null;
//  - AppendJsonString tells whether its text was UTF-8;
//  - the scratch buffer's earlier contents leave no trace.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MemID3V1/AttributeIds.h"
#include "fuzz_support.h"
#include "id3v1tag/cli/json_lines.h"
#include "id3v1tag/files/path_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr char kEarlierLine[] = "{\"file\":\"earlier\",\"tag\":null}\n";

void AppendCodePoint(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
    return;
  }
  const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  *out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
  for (int k = tail - 1; k >= 0; --k) *out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// The UTF-8 of UTF-16 units, each lone surrogate as U+FFFD.
std::string Utf8Of(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t c = units[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      AppendCodePoint(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u), &out);
      ++i;
    } else {
      AppendCodePoint(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c, &out);
    }
  }
  return out;
}

// Bytes as the JSON library writes them, ill-formed UTF-8 replaced.
std::string LibraryString(const std::string& bytes) {
  return Json(bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What a call appended to a buffer that held kEarlierLine, parsed.
Json Line(const std::string& out) {
  const std::string earlier = kEarlierLine;
  FUZZ_CHECK(out.compare(0, earlier.size(), earlier) == 0, "what the buffer held stays");
  const std::string line = out.substr(earlier.size());
  FUZZ_CHECK(!line.empty() && line.find('\n') == line.size() - 1, "one line, newline at its end");
  Json parsed = Json::parse(line, nullptr, false);
  FUZZ_CHECK(!parsed.is_discarded(), "the line is strict JSON");
  FUZZ_CHECK(parsed.is_object(), "the line is an object");
  return parsed;
}

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Bytes as the JSON library reads them back from its own writing.
std::string LibraryText(const std::string& bytes) {
  return Json::parse(LibraryString(bytes)).get<std::string>();
}

// The members a line starts with: "file", and "file_hex" for a name that is
// not UTF-8.
std::vector<std::string> FileKeys(const std::string& file, const std::string& fileText) {
  if (fileText == file) return {"file"};
  return {"file", "file_hex"};
}

// fileText: the file name as the JSON library reads it back.
void CheckFileMembers(const Json& line, const std::string& file, const std::string& fileText) {
  FUZZ_CHECK(line.contains("file") && line["file"].is_string() &&
                 line["file"].get<std::string>() == fileText,
             "the file name, each ill-formed part as U+FFFD");
  if (fileText == file) return;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (char c : id3v1tag::SystemBytesOf(file)) {
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  FUZZ_CHECK(line["file_hex"].is_string() && line["file_hex"].get<std::string>() == hex,
             "file_hex: the hex of the name's bytes");
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool IsNumber(const std::u16string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

void CheckTag(const std::string& file, const std::string& fileText,
              id3v1tag::TagCodePage codePage, const id3v1tag::DecodedTag& tag,
              const id3v1tag::ShownGenre& genre,
              const std::vector<const id3v1tag::FieldName*>& fields, std::string* scratch) {
  std::string out = kEarlierLine;
  id3v1tag::AppendJsonTag(file, codePage, tag, genre, fields, scratch, &out);
  const Json line = Line(out);
  std::vector<std::string> keys = FileKeys(file, fileText);
  if (codePage.uCodePage != 0) keys.push_back("code_page");
  if (codePage.uCodePage != 0 && !codePage.bDetected) keys.push_back("code_page_detected");
  FUZZ_CHECK(Keys(line) == Joined(keys, {"tag"}), "file, code page unless 0, tag");
  CheckFileMembers(line, file, fileText);
  if (codePage.uCodePage != 0) {
    FUZZ_CHECK(line["code_page"].is_number_unsigned() &&
                   line["code_page"].get<uint32_t>() == codePage.uCodePage,
               "the code page");
    FUZZ_CHECK(codePage.bDetected || line["code_page_detected"] == false,
               "a page kept is told");
  }
  const Json& values = line["tag"];
  std::vector<std::string> names;
  for (const id3v1tag::FieldName* field : fields) {
    names.push_back(field->pName);
    if (field->id == ATTR_GENRE && genre.number) names.push_back("genre_number");
  }
  FUZZ_CHECK(values.is_object() && Keys(values) == names, "the fields in the order shown");
  for (const id3v1tag::FieldName* shown : fields) {
    const id3v1tag::FieldName& field = *shown;
    const auto found = tag.find(field.id);
    const std::optional<std::u16string> value =
        found != tag.end() ? found->second : std::optional<std::u16string>();
    const Json& written = values[field.pName];
    if (field.id == ATTR_GENRE) {
      if (genre.bNamed && value) {
        FUZZ_CHECK(written.is_string() && written.get<std::string>() == Utf8Of(*value),
                   "a named genre is its text");
      } else {
        FUZZ_CHECK(written.is_null(), "a genre without a name is null");
      }
      if (genre.number) {
        FUZZ_CHECK(values["genre_number"].is_number_unsigned() &&
                       values["genre_number"].get<unsigned>() == *genre.number,
                   "the genre byte");
      }
    } else if (field.id == ATTR_TRACK && !value) {
      FUZZ_CHECK(written.is_null(), "no track is null");
    } else if (field.id == ATTR_TRACK && IsNumber(*value)) {
      FUZZ_CHECK(written.is_number_unsigned() &&
                     written.get<uint64_t>() == std::stoull(Utf8Of(*value)),
                 "a track of digits is its number");
    } else {
      FUZZ_CHECK(written.is_string() && written.get<std::string>() == Utf8Of(value.value_or(u"")),
                 "a value is its text, lone surrogates as U+FFFD");
    }
  }
}

void CheckNoTag(const std::string& file, const std::string& fileText) {
  std::string out = kEarlierLine;
  id3v1tag::AppendJsonNoTag(file, &out);
  const Json line = Line(out);
  FUZZ_CHECK(Keys(line) == Joined(FileKeys(file, fileText), {"tag"}), "file, tag");
  CheckFileMembers(line, file, fileText);
  FUZZ_CHECK(line["tag"].is_null(), "no tag is null");
}

void CheckFailure(const std::string& file, const std::string& fileText,
                  const std::string& reason) {
  std::string out = kEarlierLine;
  id3v1tag::AppendJsonFailure(file, reason, &out);
  const Json line = Line(out);
  FUZZ_CHECK(Keys(line) == Joined(FileKeys(file, fileText), {"error"}), "file, error");
  CheckFileMembers(line, file, fileText);
  FUZZ_CHECK(line["error"].is_string() && line["error"].get<std::string>() == LibraryText(reason),
             "the reason, each ill-formed part as U+FFFD");
}

void CheckString(const std::string& bytes) {
  std::string out;
  const bool wellFormed = id3v1tag::AppendJsonString(bytes, &out);
  FUZZ_CHECK(out == LibraryString(bytes), "a string as the JSON library writes it");
  FUZZ_CHECK(wellFormed == (LibraryText(bytes) == bytes), "whether the text was UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  id3v1tag::TagCodePage codePage;
  codePage.uCodePage = in.U32();
  const uint8_t flags = in.Byte();
  const uint8_t genreByte = in.Byte();
  codePage.bDetected = (flags & 1) == 0;
  id3v1tag::ShownGenre genre;
  genre.bNamed = (flags & 2) != 0;
  if ((flags & 4) != 0) genre.number = genreByte;
  const std::vector<id3v1tag::FieldName>& all = id3v1tag::AllFields();
  std::vector<const id3v1tag::FieldName*> fields;
  const size_t shown = in.Byte() % 8;
  for (size_t k = 0; k < shown; ++k) {
    const id3v1tag::FieldName* field = &all[in.Byte() % all.size()];
    bool again = false;
    for (const id3v1tag::FieldName* earlier : fields) again = again || earlier == field;
    if (!again) fields.push_back(field);
  }
  if (shown == 0) {
    for (const id3v1tag::FieldName& field : all) fields.push_back(&field);
  }

  id3v1tag::DecodedTag tag;
  for (const id3v1tag::FieldName& field : all) {
    const uint8_t head = in.Byte();
    const size_t n = head >> 2;
    switch (head & 3) {
      case 0: break;
      case 1: tag[field.id] = std::nullopt; break;
      case 2: {
        const std::vector<uint8_t> bytes = in.Bytes(n);
        tag[field.id] = std::u16string(bytes.begin(), bytes.end());
        break;
      }
      case 3: {
        const std::vector<char16_t> units = in.Units(n);
        tag[field.id] = std::u16string(units.begin(), units.end());
        break;
      }
    }
  }
  const std::vector<uint8_t> fileBytes = in.Bytes(in.Byte());
  const std::string file(fileBytes.begin(), fileBytes.end());
  const std::vector<uint8_t> reasonBytes = in.Rest();
  const std::string reason(reasonBytes.begin(), reasonBytes.end());

  // Scratch text of an earlier tag, longer than most values.
  std::string scratch = "\xC3\xA9 an earlier value, never to be seen again \xE2\x82\xAC";
  const std::string fileText = LibraryText(file);
  CheckTag(file, fileText, codePage, tag, genre, fields, &scratch);
  CheckTag(file, fileText, codePage, tag, genre, fields, &scratch);
  CheckNoTag(file, fileText);
  CheckFailure(file, fileText, reason);
  CheckString(file);
  CheckString(reason);
  return 0;
}
