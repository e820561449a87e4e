/*
 * Builds what the show command prints, as text or as JSON Lines, and passes it to WriteOutput.
 * COutput settles its fields and labels when it is made; then each file gets a call of Tag, NoTag
 * or Failure, with SetCodePage before it when the page is to be told. JSON is left to the
 * functions of json_lines.h, while names and values in the text form go through AppendPrintable.
 * Tag and Separate share m_bFirst, which puts an empty line between files in the text form.
 */
#include "id3v1tag/cli/output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "MemID3V1/AttributeIds.h"
#include "common/utf.h"
#include "id3v1tag/cli/json_lines.h"
#include "id3v1tag/cli/standard_streams.h"

namespace id3v1tag {

namespace {

void WriteLine(const std::string& line) {
  WriteOutput(line);
  WriteOutput("\n");
}

void Write(const std::string& text) { WriteOutput(text); }

// Bytes that AppendPrintable copies as they are, whatever follows them.
bool IsPlain(unsigned char c) { return c >= 0x20 && c != 0x7F && c != 0xC2; }

}  // namespace

void AppendPrintable(const std::string& utf8, std::string* out) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Runs of plain bytes at once.
    size_t run = i;
    while (run < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[run]))) ++run;
    if (run > i) {
      out->append(utf8, i, run - i);
      // The loop's ++i then lands on run, the first byte that needs a closer look.
      i = run - 1;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The control characters U+0080 to U+009F are C2 80 to C2 9F in UTF-8. Other characters
    // starting with C2, such as C2 A9, and a C2 at the very end are copied as they are.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    char escaped[8];
    if (c == '\n') {
      *out += "\\n";
    } else if (c == '\t') {
      *out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      *out += escaped;
    } else if (c1) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X",
                    static_cast<unsigned>(static_cast<unsigned char>(utf8[++i])));
      *out += escaped;
    } else {
      *out += static_cast<char>(c);
    }
  }
}

void AppendFileHeading(const std::string& file, TagCodePage codePage, std::string* out) {
  AppendPrintable(file, out);
  if (codePage.uCodePage != 0) {
    *out += codePage.bDetected ? " (code page " : " (code page uncertain: ";
    *out += std::to_string(codePage.uCodePage);
    *out += codePage.bDetected ? ")" : " kept)";
  }
  *out += '\n';
}

std::string Printable(const std::string& utf8) {
  std::string out;
  AppendPrintable(utf8, &out);
  return out;
}

COutput::COutput(bool json, std::vector<const FieldName*> fields)
    : m_bJson(json), m_fields(std::move(fields)) {
  if (m_fields.empty()) {
    // Pointers are kept, so the entries of AllFields must outlive this object.
    for (const FieldName& field : AllFields()) m_fields.push_back(&field);
  }
  for (const FieldName* field : m_fields) {
    m_nLabelWidth = std::max(m_nLabelWidth, std::strlen(field->pName) + 1);
  }
  for (const FieldName* field : m_fields) {
    std::string label = std::string("  ") + field->pName + ":";
    // Values line up in one column: with comment as the longest name the width is 8, so each label
    // is filled up to 11 characters.
    label.resize(2 + m_nLabelWidth + 1, ' ');
    m_labels.push_back(std::move(label));
  }
}

void COutput::Separate() {
  if (!m_bJson && !m_bFirst) WriteLine("");
  m_bFirst = false;
}

void COutput::Tag(const std::string& file, const DecodedTag& tag, const ShownGenre& genre) {
  if (m_bJson) {
    m_text.clear();
    AppendJsonTag(file, m_codePage, tag, genre, m_fields, &m_value, &m_text);
    Write(m_text);
    return;
  }
  // The whole tag in one buffer, written at once.
  m_text.clear();
  if (!m_bFirst) m_text += '\n';
  m_bFirst = false;
  AppendFileHeading(file, m_codePage, &m_text);
  for (size_t f = 0; f < m_fields.size(); ++f) {
    const auto found = tag.find(m_fields[f]->id);
    // Spaces are trimmed back to this point at most, so a field without a value ends as its bare
    // label. Spaces at the end of a value go too.
    const size_t lineStart = m_text.size();
    m_text += m_labels[f];
    if (m_fields[f]->id == ATTR_GENRE) {
      // The number comes from genre, not from the tag: 200 without a name gives "Unknown (200)",
      // no number leaves the line empty.
      if (genre.number) {
        m_value.clear();
        if (genre.bNamed && found != tag.end() && found->second) {
          utf::AppendUtf8(*found->second, &m_value);
        }
        AppendPrintable(m_value.empty() ? "Unknown" : m_value, &m_text);
        m_text += " (" + std::to_string(*genre.number) + ")";
      }
    } else if (found != tag.end() && found->second) {
      const std::u16string& value = *found->second;
      // Printable ASCII, as most tag text is, goes straight in.
      size_t plain = 0;
      while (plain < value.size() && value[plain] >= 0x20 && value[plain] < 0x7F) ++plain;
      // Also true for an empty value, which adds nothing.
      if (plain == value.size()) {
        const size_t at = m_text.size();
        m_text.resize(at + plain);
        for (size_t i = 0; i < plain; ++i) m_text[at + i] = static_cast<char>(value[i]);
      } else {
        m_value.clear();
        utf::AppendUtf8(value, &m_value);
        AppendPrintable(m_value, &m_text);
      }
    }
    while (m_text.size() > lineStart && m_text.back() == ' ') m_text.pop_back();
    m_text += '\n';
  }
  Write(m_text);
}

void COutput::NoTag(const std::string& file) {
  if (m_bJson) {
    m_text.clear();
    AppendJsonNoTag(file, &m_text);
    Write(m_text);
    return;
  }
  Separate();
  WriteLine(Printable(file) + ": no ID3v1 tag");
}

// Prints nothing in the text form and leaves m_bFirst alone, so a failed first file causes no
// empty line.
void COutput::Failure(const std::string& file, const std::string& reason) {
  if (!m_bJson) return;
  m_text.clear();
  AppendJsonFailure(file, reason, &m_text);
  Write(m_text);
}

}  // namespace id3v1tag
