// The host's genre list: genre numbers to names and back, read from the
// profile file "DbParams.ini" (section "Genre") beside the host's executable.
// Every lookup checks the file once (platform::CurrentProfileMark), so a
// change takes effect at the next lookup; what was read from it is kept only
// while the file's mark stays the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace id3v1 {

// The decoder's name buffer, terminator included.
constexpr size_t kGenreNameCapacity = 128;

// Writes the name of genre `number` into `name` (kGenreNameCapacity units):
// the value of the key `number` as the file holds it, cut to 127 units (never
// between the halves of a surrogate pair) and terminated, or "Other" when the
// file, the key or its value is missing. Writes nothing past the terminator,
// and nothing at all when the executable's directory cannot be found or
// `name` is null.
void GenreNumberToName(int32_t number, char16_t* name);

// Sets *number to 12, then to the lowest key k from 0 to "count" whose value
// equals `name` apart from spaces and letter case. Does nothing when either
// pointer is null. A name of any length is compared whole.
void GenreNameToNumber(const char16_t* name, int32_t* number);

// Removes every U+0020 from the terminated text, in place; other characters
// (tabs, no-break spaces, hyphens) stay in their order.
void RemoveSpaces(char16_t* text);

}  // namespace id3v1
