// The fuzz targets' own description of the ID3v1 block and of the
// field-selection walk, written from the module's documented rules and kept
// apart from the module's sources, so that the targets check the module
// against it instead of against itself. Also: the host side of the module
// (loaded at run time as a host loads it) and the genre list beside the
// program, read by a parser of its own. Code page 0 comes from
// reference_code_page.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MemID3V1/TagMemory.h"
#include "fuzz_support.h"
#include "host/attribute_text.h"
#include "host/tag_memory_host.h"
#include "host/module_loader.h"

namespace model {

enum class Kind { kText, kTrack, kGenre };

struct Field {
  TagAttributeId id;
  Kind kind;
  size_t offset;
  size_t width;
  bool halfLength;  // encoder's count from nLength / 2 (title, artist)
  bool set1020Decode;
  bool set1020Encode;
  bool set1030;
};

// Handling order: title, track, artist, genre, comment, album, year.
inline const Field kFields[7] = {
    {ATTR_TITLE, Kind::kText, 3, 30, true, true, true, true},
    {ATTR_TRACK, Kind::kTrack, 125, 2, false, true, true, true},
    {ATTR_ARTIST, Kind::kText, 33, 30, true, true, true, true},
    {ATTR_GENRE, Kind::kGenre, 127, 1, false, true, true, false},
    {ATTR_COMMENT, Kind::kText, 97, 30, false, true, false, false},
    {ATTR_ALBUM, Kind::kText, 63, 30, false, true, true, true},
    {ATTR_YEAR, Kind::kText, 93, 4, false, true, true, true},
};
constexpr size_t kTitle = 0, kTrack = 1, kArtist = 2, kGenre = 3, kComment = 4, kAlbum = 5,
                 kYear = 6;

inline bool Selects(FieldCode code, const Field& field, bool decode) {
  if (code == field.id || code == FIELDS_ALL) return true;
  if (code == FIELDS_SET_1020) return decode ? field.set1020Decode : field.set1020Encode;
  if (code == FIELDS_SET_1030) return field.set1030;
  return false;
}

// The fields a list handles, in order, repeats included.
inline std::vector<size_t> Walk(const FieldCode* list, bool decode) {
  static const FieldCode kAll[] = {FIELDS_ALL, 0};
  std::vector<size_t> handled;
  for (const FieldCode* code = list != nullptr ? list : kAll; *code != 0 && *code != FIELDS_END;
       ++code) {
    bool any = false;
    for (size_t i = 0; i < 7; ++i) {
      if (Selects(*code, kFields[i], decode)) {
        handled.push_back(i);
        any = true;
      }
    }
    if (!any && decode) break;
  }
  return handled;
}

// A field-selection list taken from the input, always terminated: a count,
// then per code one byte that picks a code of interest or announces 32 raw
// bits. Null when the input says so.
class FieldList {
 public:
  explicit FieldList(fuzz::Input& in) {
    const uint8_t head = in.Byte();
    m_bNull = (head & 0x80) != 0;
    static const FieldCode kCodes[16] = {
        0,           FIELDS_END,   FIELDS_ALL,   FIELDS_SET_1020, FIELDS_SET_1030, ATTR_TITLE,
        ATTR_TRACK,  ATTR_ARTIST,  ATTR_GENRE,   ATTR_COMMENT,    ATTR_ALBUM,      ATTR_YEAR,
        ATTR_FILE_1150, ATTR_1170, ATTR_FILE_1270, -1};
    for (unsigned i = 0; i < (head & 0x0F); ++i) {
      const uint8_t pick = in.Byte();
      m_codes.push_back(pick < 0xF0 ? kCodes[pick % 16] : static_cast<FieldCode>(in.U32()));
    }
    m_codes.push_back(FIELDS_END);
  }
  const FieldCode* Get() const { return m_bNull ? nullptr : m_codes.data(); }
  const std::vector<FieldCode>& Codes() const { return m_codes; }

 private:
  bool m_bNull = false;
  std::vector<FieldCode> m_codes;
};

// _wtoi as the module documents it: blanks (space, tab to carriage return),
// one sign, decimal digits; saturated to the 32-bit range.
inline int64_t LeadingNumber(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return value;
}

// The field's narrow text: its bytes up to its first zero byte.
inline std::string FieldBytes(const uint8_t* block, const Field& field) {
  size_t n = 0;
  while (n < field.width && block[field.offset + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(block + field.offset), n);
}

// The text of a tag's attribute, checked to be a terminated UTF-16 text of
// exactly (characters + 1) * 2 bytes in an allocation of that size; nothing
// when the attribute is empty.
inline std::optional<std::u16string> CheckedText(CTag& tag, TagAttributeId id) {
  const TagAttribute* value = tag.GetAttribute(id);
  FUZZ_CHECK(value != nullptr, "the tag has every attribute id");
  if (value->pData == nullptr) {
    FUZZ_CHECK(value->nLength == 0, "an empty attribute has length 0");
    return std::nullopt;
  }
  FUZZ_CHECK(value->nLength >= 2 && value->nLength % 2 == 0, "a value is whole UTF-16 units");
  fuzz::CheckAllocation(value->pData, static_cast<size_t>(value->nLength),
                        "a value's buffer holds exactly its length");
  // The text ends at the first zero unit: at the value's last unit when it is
  // terminated and has no zero inside.
  std::optional<std::u16string> text = AttributeText(value);
  FUZZ_CHECK(text && (text->size() + 1) * 2 == static_cast<size_t>(value->nLength),
             "a value is its text and one terminator");
  return text;
}

// The genre list in "DbParams.ini" beside the program (tools/id3v1tag's
// list): the names by number, as the file holds them. The file is read here
// as plain lines, "[Genre]", "count=N" and "number=name", comments starting
// with ';', blanks around each part trimmed as the platform trims them; a
// line of any other form stops the program, since the platform's rules for
// it are not modelled here.
class GenreList {
 public:
  GenreList() {
    std::ifstream in(ProgramFolder() / "DbParams.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bool inSection = false;
    for (std::string line; std::getline(text, line);) {
      line = Trimmed(line);
      if (line.empty() || line[0] == ';') continue;
      if (line == "[Genre]") {
        Require(!inSection, "a second [Genre] section", line);
        inSection = true;
        continue;
      }
      const size_t equals = line.find('=');
      Require(inSection && equals != std::string::npos, "a line outside \"key=value\"", line);
      const std::string key = Trimmed(line.substr(0, equals));
      const std::string value = Trimmed(line.substr(equals + 1));
      Require(IsPlain(value), "a quoted or non-ASCII value", line);
      if (key == "count") {
        Require(IsNumber(value), "a count that is not a plain number", line);
        m_count = std::stoi(value);
        continue;
      }
      Require(IsNumber(key), "a key that is not a plain number", line);
      const int32_t number = std::stoi(key);
      Require(m_names.count(number) == 0, "a key given twice", line);
      if (!value.empty()) m_names[number] = std::u16string(value.begin(), value.end());
    }
    Require(inSection && m_count > 0, "no [Genre] section with a count", "");
  }
  // What the decoder gives for a genre byte: the name cut to 127 units, or "Other".
  std::u16string NameOf(int32_t number) const {
    const auto it = m_names.find(number);
    if (it == m_names.end()) return u"Other";
    const std::u16string& name = it->second;
    if (name.size() <= 127) return name;
    // Cut to the buffer, never between the halves of a surrogate pair.
    size_t kept = 127;
    if ((name[126] & 0xFC00) == 0xD800 && (name[127] & 0xFC00) == 0xDC00) --kept;
    return name.substr(0, kept);
  }
  // What the encoder writes for a genre text: the lowest key from 0 to count
  // whose name equals it apart from spaces and ASCII letter case, else 12.
  int32_t NumberOf(const std::u16string& text) const {
    const std::u16string wanted = Folded(text);
    for (const auto& [k, name] : m_names) {
      if (k > m_count) break;
      if (Folded(name) == wanted) return k;
    }
    return 12;
  }

 private:
  static std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; };
    size_t from = 0, to = text.size();
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return text.substr(from, to - from);
  }
  static bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return false;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  static bool IsPlain(const std::string& text) {
    for (char c : text) {
      if (c == '"' || c == '\'' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  }
  static void Require(bool condition, const char* what, const std::string& line) {
    if (condition) return;
    std::fprintf(stderr, "genre list beside the program: %s: \"%s\"\n", what, line.c_str());
    std::abort();
  }
  static std::u16string Folded(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
      if (c == u' ') continue;
      out += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    return out;
  }

  int32_t m_count = 0;
  std::map<int32_t, std::u16string> m_names;
};

// The module, loaded once per process as a host loads it, with one
// tag-memory object; both stay until the process ends, as in a host that
// keeps its plug-ins loaded (the module's own state is never released).
class ModuleHost {
 public:
  static ModuleHost& Get() {
    static ModuleHost* const host = new ModuleHost;
    return *host;
  }
  ITagMemory& Object() { return m_host.Object(); }
  const GenreList& Genres() const { return m_genres; }

 private:
  ModuleHost() {
    if (!m_host.IsReady()) {
      std::fprintf(stderr, "%s\n", m_host.Error().c_str());
      std::abort();
    }
  }
  CTagMemoryHost m_host;
  GenreList m_genres;
};

}  // namespace model
