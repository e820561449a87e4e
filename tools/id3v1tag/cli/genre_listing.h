// -L / --list-genres: the genres of the genre list (DbParams.ini beside the
// tool) with their numbers, as the module reads and writes them.
#pragma once

#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// Prints "  0  Blues" lines on stdout (with json {"number":0,"name":"Blues"}),
// one per genre a tag can hold: each number 0 to 255 whose name the module
// writes back as that number (numbers the list lacks read as the fallback
// genre and are left out). Returns the exit status; a genre list that cannot
// be read is an error.
int ListGenres(const CTagModule& module, bool json);

}  // namespace id3v1tag
