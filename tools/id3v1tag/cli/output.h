// What the show command prints on stdout: aligned text, or JSON Lines (one
// object per file: {"file":..., "tag":{...}} or "tag":null, or "error").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "id3v1tag/tagging/code_page_option.h"
#include "id3v1tag/tagging/fields.h"
#include "id3v1tag/tagging/shown_tag.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

class COutput {
 public:
  COutput(bool json, std::vector<const FieldName*> fields);

  // The code page the tags that follow were read in, told with each of them
  // (--code-page); page 0, the default, tells none.
  void SetCodePage(TagCodePage codePage) { m_codePage = codePage; }
  // The genre line shows the name and number ("Rock (17)", "Unknown (200)"),
  // nothing for no genre.
  void Tag(const std::string& file, const DecodedTag& tag, const ShownGenre& genre);
  void NoTag(const std::string& file);
  // JSON only: failures are also on stderr.
  void Failure(const std::string& file, const std::string& reason);

 private:
  void Separate();

  bool m_bJson;
  std::vector<const FieldName*> m_fields;
  size_t m_nLabelWidth = 0;
  bool m_bFirst = true;
  TagCodePage m_codePage;
  // Each field's line start ("  title:   "), made once.
  std::vector<std::string> m_labels;
  // Reused for each tag, so that showing many files allocates little.
  std::string m_text;
  std::string m_value;
};

// Text for a terminal: control characters as \n, \t or \xNN.
// A file's first line in the text form, appended to out: its name, the code
// page its tag was read in unless 0 ("(code page 1251)", or "(code page
// uncertain: 1252 kept)" when the page was kept), and a newline.
void AppendFileHeading(const std::string& file, TagCodePage codePage, std::string* out);
std::string Printable(const std::string& utf8);
// The same, appended to out.
void AppendPrintable(const std::string& utf8, std::string* out);

}  // namespace id3v1tag
