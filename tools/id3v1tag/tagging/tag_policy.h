// What a written tag holds and what the user is told of it. The module decides
// what each field becomes; the policy asks it (encodes, then decodes what came
// out) and picks, of the ways to hand it the fields, the one that keeps most.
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
// *next, the fields written cleared of their old bytes first
// (field_clearing.h), with warnings of fields cut or changed under name.
// False with the reason when a field cannot be stored as given or the module
// fails.
bool NewTag(const CTagModule& module, const WritePlan& plan, const TagBlock* templateBlock,
            const std::string& name, CReporter* reporter, TagBlock* next, std::string* reason);

}  // namespace id3v1tag
