/*
 * Splits showing a tag into a read that needs no module and a decode that reports: a failed read
 * travels as a reason inside ShowRead until ShowTag turns it into one message and one output
 * entry.
 */
#include "id3v1tag/show_tag.h"

#include "id3v1tag/tag_file.h"

namespace id3v1tag {

ShowRead ReadForShow(const std::filesystem::path& path) {
  ShowRead read;
  CTagFile file;
  std::string reason;
  if (!file.Open(path, false, &reason)) {
    read.reason = reason;
    return read;
  }
  read.bOpened = true;
  // The size Open saw; the check below sees any change while reading.
  if (!ReadTagAt(file, file.OpenedSize(), &read.tag, &reason)) {
    read.reason = "cannot read the file: " + reason;
    return read;
  }
  uint64_t sizeAfter = 0;
  if (!file.Size(&sizeAfter, &reason)) {
    read.reason = reason;
    return read;
  }
  // When a file of 1000 bytes grows to 1128 meanwhile, bytes 872 to 999 are no longer its last
  // 128, so bRead stays false.
  if (sizeAfter != read.tag.nSize) {
    read.reason = "the file changed size while it was read";
    return read;
  }
  read.bRead = true;
  return read;
}

JobResult ShowTag(const CTagModule& module, const std::string& name, const ShowRead& read,
                  const std::vector<TagAttributeId>& ids, DecodedTag* decoded, COutput* output,
                  CReporter* reporter) {
  JobResult result;
  // Leaves bRead as it was: a decode failure returns both bRead and bFailed set.
  auto fail = [&](const std::string& reason) {
    reporter->Error(name, reason);
    output->Failure(name, reason);
    result.bFailed = true;
    return result;
  };
  if (!read.bRead) return fail(read.reason);
  result.bRead = true;
  if (!read.tag.bHasTag) {
    output->NoTag(name);
    return result;
  }
  std::string reason;
  if (!module.DecodeInto(read.tag.block, ids, decoded, &reason)) return fail(reason);
  output->Tag(name, *decoded);
  return result;
}

}  // namespace id3v1tag
