// The JSON Lines of the show command, written straight into a text buffer:
// one object per file, {"file":...,"tag":{...}}, "tag":null or "error".
// Strings come out as a JSON library writes them without ASCII escapes: the
// UTF-8 bytes as they are, ", \ and the control characters escaped (\b \t
// \n \f \r, the others as \u00xx), and each ill-formed part of a file name
// that is not UTF-8 as one U+FFFD. Such a name is also given as "file_hex"
// after "file": the lowercase hex of its bytes as the system has them
// (SystemBytesOf, path_text.h), so that a line can be mapped back to its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "id3v1tag/tagging/code_page_option.h"
#include "id3v1tag/tagging/fields.h"
#include "id3v1tag/tagging/shown_tag.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// utf8 as a JSON string, quotes included, appended to out. False when some
// part of it was not UTF-8 (and became U+FFFD).
bool AppendJsonString(const std::string& utf8, std::string* out);

// The lines, newline included, appended to out; "code_page" follows "file"
// unless the page is 0, and "code_page_detected":false follows it when the
// page was kept rather than detected. "genre" is the genre's name or null,
// "genre_number" after it the genre byte unless it is 255 (no genre).
// *scratch is reused for the UTF-8 text of the tag's values.
// The start of a file's line, appended to out: {"file":... with "file_hex"
// when the name is not UTF-8, and "code_page" (with "code_page_detected":false
// when the page was kept) unless the page is 0.
void AppendJsonFileStart(const std::string& file, TagCodePage codePage, std::string* out);
void AppendJsonTag(const std::string& file, TagCodePage codePage, const DecodedTag& tag,
                   const ShownGenre& genre, const std::vector<const FieldName*>& fields,
                   std::string* scratch, std::string* out);
void AppendJsonNoTag(const std::string& file, std::string* out);
void AppendJsonFailure(const std::string& file, const std::string& reason, std::string* out);

}  // namespace id3v1tag
