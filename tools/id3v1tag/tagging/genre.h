// --genre by name or number, resolved through the module (which reads the
// genre list, DbParams.ini, beside the tool).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

enum class GenreResult { kOk, kNotWritable, kModuleFailed };

// True when the genre list beside the tool can be read; otherwise false with
// a message that names the file and why (the module then finds no genres).
bool GenreListReadable(std::string* message);

// The genre's name as the module reads it back, for a name (any case and
// spacing) or a number 0 to 255. kNotWritable when the module would store a
// different genre than the one asked for.
GenreResult ResolveGenre(const CTagModule& module, const std::string& given,
                         std::u16string* name, std::string* message);

// Which genre numbers the genre list names (those --list-genres lists): with
// the list beside the tool, the numbers ResolveGenre takes; without it, none.
// Each number is asked for once in a run.
class CGenreNames {
 public:
  explicit CGenreNames(const CTagModule& module);
  // False with a message that names the file when the list cannot be read.
  bool ListReadable(std::string* message) const;
  bool IsNamed(uint8_t number);

 private:
  const CTagModule& m_module;
  std::string m_message;  // before m_bListReadable, whose check fills it
  bool m_bListReadable;
  std::optional<bool> m_named[256];
};

}  // namespace id3v1tag
