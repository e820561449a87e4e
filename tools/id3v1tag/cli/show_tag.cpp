/*
 * Shows one file in two stages that meet in ShowRead: ReadForShow fills it with either the tag
 * block or the reason there is none, and ShowTag decodes and prints it. Reading prints nothing
 * itself; a failure travels as text until ShowTag reports it.
 */
#include "id3v1tag/cli/show_tag.h"

#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/tagging/shown_tag.h"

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
  // The size Open saw, checked by the read itself: no second look at it.
  bool held = false;
  // Two outcomes are kept apart: a false return is a failed read with its reason, while a true
  // return with held still false means the size no longer matched.
  if (!ReadTagOfSize(file, file.OpenedSize(), &read.tag, &held, &reason)) {
    read.reason = "cannot read the file: " + reason;
    return read;
  }
  if (!held) {
    read.reason = "the file changed size while it was read";
    return read;
  }
  read.bRead = true;
  return read;
}

JobResult ShowTag(const CTagModule& module, CGenreNames* genres, const std::string& name,
                  const ShowRead& read,
                  const std::vector<TagAttributeId>& ids, DecodedTag* decoded, COutput* output,
                  CReporter* reporter) {
  JobResult result;
  // Tells the failure both as a message and in the output. bRead stays as it was, so a tag that
  // was read but would not decode counts as read and failed.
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
  const ShownGenre genre = ShowAs(read.tag.block, genres, decoded);
  output->Tag(name, *decoded, genre);
  return result;
}

}  // namespace id3v1tag
