// --genre by name or number, resolved through the module (which reads the
// genre list, DbParams.ini, beside the tool).
#pragma once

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

}  // namespace id3v1tag
