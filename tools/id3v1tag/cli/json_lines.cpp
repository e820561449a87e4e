/*
 * Builds one line of JSON per file, holding its tag, a null tag or an error, by appending to the
 * caller's string. The three line builders share AppendJsonFileStart, which leaves the object open
 * for them to finish. Tag values pass through AppendValue, which copies plain ASCII directly and
 * sends other text as UTF-8 to AppendJsonString. There control characters, quotes and backslashes
 * are escaped and malformed bytes become U+FFFD.
 */
#include "id3v1tag/cli/json_lines.h"

#include <cstdint>

#include "MemID3V1/AttributeIds.h"
#include "common/ascii.h"
#include "common/utf.h"
#include "id3v1tag/files/path_text.h"

namespace id3v1tag {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Bytes copied as they are: printable ASCII but " and \.
bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(unsigned char c, std::string* out) {
  switch (c) {
    case '"': *out += "\\\""; return;
    case '\\': *out += "\\\\"; return;
    case '\b': *out += "\\b"; return;
    case '\t': *out += "\\t"; return;
    case '\n': *out += "\\n"; return;
    case '\f': *out += "\\f"; return;
    case '\r': *out += "\\r"; return;
    default:
      *out += "\\u00";
      *out += kHex[c >> 4];
      *out += kHex[c & 0xF];
  }
}

// The length of the well-formed UTF-8 sequence at text[i] (lead byte 0x80 or
// above), or 0 with *skip the bytes that one U+FFFD stands for: the lead byte
// and the continuation bytes that could still have belonged to it.
size_t SequenceAt(const std::string& text, size_t i, size_t* skip) {
  // A byte that cannot lead a sequence (80 to C1, F5 to FF) keeps length 0, so the loop below does
  // not run and *skip is 1.
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  }
  size_t n = 1;
  // The narrowed range holds for the second byte alone. E2 82 41 stops at n = 2: one U+FFFD stands
  // for E2 82, and 41 is read again as a letter. ED A0 80 stops at n = 1, and each of its bytes
  // gets its own U+FFFD.
  while (n < length && i + n < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i + n]);
    if (c < (n == 1 ? low : 0x80) || c > (n == 1 ? high : 0xBF)) break;
    ++n;
  }
  if (length != 0 && n == length) return length;
  *skip = n;
  return 0;
}

// Takes decimal digits only, at most nine: 999999999 fits in 32 bits, ten digits may not. Going
// through a number also drops leading zeros, which JSON forbids: 07 becomes 7.
void AppendNumber(const std::u16string& digits, std::string* out) {
  uint32_t value = 0;
  for (char16_t c : digits) value = value * 10 + static_cast<uint32_t>(c - u'0');
  *out += std::to_string(value);
}

// A tag value as a JSON string; printable ASCII, as most tag text is, goes
// straight in.
void AppendValue(const std::u16string& value, std::string* scratch, std::string* out) {
  bool plain = true;
  // The test against 0x80 must precede the cast, which would cut U+0141 to 0x41 and take it for a
  // plain A.
  for (char16_t c : value) plain = plain && c < 0x80 && IsPlain(static_cast<unsigned char>(c));
  if (plain) {
    *out += '"';
    for (char16_t c : value) *out += static_cast<char>(c);
    *out += '"';
    return;
  }
  // The caller's buffer is reused from value to value to spare allocations; what it held is lost.
  scratch->clear();
  utf::AppendUtf8(value, scratch);
  AppendJsonString(*scratch, out);
}


}  // namespace

// Returns false once any bytes were replaced, since the original can then no longer be told from
// the output; AppendJsonFileStart depends on this.
bool AppendJsonString(const std::string& utf8, std::string* out) {
  bool wellFormed = true;
  *out += '"';
  size_t i = 0;
  while (i < utf8.size()) {
    size_t run = i;
    while (run < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[run]))) ++run;
    out->append(utf8, i, run - i);
    i = run;
    if (i == utf8.size()) break;
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      AppendEscaped(c, out);
      ++i;
      continue;
    }
    size_t skip = 0;
    const size_t length = SequenceAt(utf8, i, &skip);
    if (length != 0) {
      out->append(utf8, i, length);
      i += length;
    } else {
      *out += kReplacement;
      // The skip is at least 1, so the loop advances on malformed input too.
      i += skip;
      wellFormed = false;
    }
  }
  *out += '"';
  return wellFormed;
}

// The object stays open: the caller must go on with a comma and its own member, then close it.
void AppendJsonFileStart(const std::string& file, TagCodePage codePage, std::string* out) {
  *out += "{\"file\":";
  if (!AppendJsonString(file, out)) {
    *out += ",\"file_hex\":\"";
    // The name above was altered, so its system bytes follow in hex, two digits each, to keep the
    // file identifiable.
    for (char c : SystemBytesOf(file)) {
      *out += kHex[static_cast<unsigned char>(c) >> 4];
      *out += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    *out += '"';
  }
  if (codePage.uCodePage != 0) {
    *out += ",\"code_page\":";
    *out += std::to_string(codePage.uCodePage);
    // Written only when false, so a line with a code page and without this member means it was
    // detected.
    if (!codePage.bDetected) *out += ",\"code_page_detected\":false";
  }
}

void AppendJsonTag(const std::string& file, TagCodePage codePage, const DecodedTag& tag,
                   const ShownGenre& genre, const std::vector<const FieldName*>& fields,
                   std::string* scratch, std::string* out) {
  AppendJsonFileStart(file, codePage, out);
  *out += ",\"tag\":{";
  bool first = true;
  for (const FieldName* field : fields) {
    if (!first) *out += ',';
    first = false;
    *out += '"';
    *out += field->pName;
    *out += "\":";
    const auto found = tag.find(field->id);
    // A field absent from the map and one present without a value are treated alike below.
    const std::optional<std::u16string>* value = found != tag.end() ? &found->second : nullptr;
    if (field->id == ATTR_GENRE) {
      // The name, or null for a number without one; the number besides.
      if (genre.bNamed && value != nullptr && *value) {
        AppendValue(**value, scratch, out);
      } else {
        *out += "null";
      }
      // Independent of the name, so a genre of null can still come with its number.
      if (genre.number) *out += ",\"genre_number\":" + std::to_string(*genre.number);
    } else if (field->id == ATTR_TRACK) {
      // A number; null when the tag has no track (ID3v1.0, or track 0).
      if (value == nullptr || !*value) {
        *out += "null";
      } else if ((*value)->size() <= 9 && ascii::IsDecimal(**value)) {
        AppendNumber(**value, out);
      } else {
        // Text that is not decimal, or is longer than nine characters, stays a string, so readers
        // may meet a number, a string or null here.
        AppendValue(**value, scratch, out);
      }
    } else {
      static const std::u16string kEmpty;
      // Other fields are never null: a missing value becomes an empty string.
      AppendValue(value != nullptr && *value ? **value : kEmpty, scratch, out);
    }
  }
  *out += "}}\n";
}

void AppendJsonNoTag(const std::string& file, std::string* out) {
  AppendJsonFileStart(file, TagCodePage{}, out);
  *out += ",\"tag\":null}\n";
}

void AppendJsonFailure(const std::string& file, const std::string& reason, std::string* out) {
  AppendJsonFileStart(file, TagCodePage{}, out);
  *out += ",\"error\":";
  AppendJsonString(reason, out);
  *out += "}\n";
}

}  // namespace id3v1tag
