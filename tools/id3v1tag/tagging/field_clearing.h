// Clearing or replacing a field clears its old bytes: the template a write
// is encoded over gets zero bytes in the fields being written, so nothing of
// the old text stays behind the new one's terminator. Every other byte of the
// tag stays as it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// The template with zero bytes in the text fields (title, artist, album,
// year, comment) among values. Which bytes those are the module tells: the
// values are encoded over the template twice, each text field filled with
// one letter and then with another, in the order given (so a comment beside a
// track keeps its 28 bytes, as the write itself does), and the bytes that
// differ are the fields'. Null when the module fails; reason in *error.
std::optional<TagBlock> ClearWrittenFields(const CTagModule& module, const TagBlock& templateBlock,
                                           const std::vector<FieldValue>& values,
                                           std::string* error);

}  // namespace id3v1tag
