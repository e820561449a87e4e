// What a written tag holds and what the user is told of it. The module decides
// what each field's text becomes: the policy clears the bytes of the text
// fields written (by the public layout), has the module encode the fields
// over that once and decode the result once, and tells what came of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

class CCodePageChoice;

// What a write puts into every file.
struct WritePlan {
  // --copy-from: this tag replaces the file's tag; null keeps the file's own.
  std::optional<TagBlock> source;
  // The fields to encode, in order; empty with a source: the source's 128
  // bytes are written as they are.
  std::vector<FieldValue> values;
  // Sets the code page of each file's text before it is encoded (--code-page).
  CCodePageChoice* pCodePages = nullptr;
  bool bPreserveTimes = false;  // the file's times are put back after the change
};

// The new tag block for a file whose tag is templateBlock (null: none) into
// *next, with warnings of fields cut or changed under name. A text field
// written that reads as before keeps its bytes; one not given keeps them too,
// but for a comment whose last two bytes a track given takes.
// False with the reason when a field cannot be stored as given or the module
// fails.
bool NewTag(const CTagModule& module, const WritePlan& plan, const TagBlock* templateBlock,
            const std::string& name, CReporter* reporter, TagBlock* next, std::string* reason);

}  // namespace id3v1tag
