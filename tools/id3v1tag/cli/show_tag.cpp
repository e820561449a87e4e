#include "id3v1tag/cli/show_tag.h"

#include <algorithm>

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
  // One read of the last bytes and one byte more: exactly the bytes up to
  // the size Open saw come back only while the file still has that size, so
  // that no second look at the size is needed.
  const uint64_t size = file.OpenedSize();
  const uint64_t from = size >= kTagSize ? size - kTagSize : 0;
  const size_t wanted = static_cast<size_t>(size - from);
  unsigned char bytes[kTagSize + 1];
  size_t got = 0;
  if (!file.ReadUpTo(from, bytes, wanted + 1, &got, &reason)) {
    read.reason = "cannot read the file: " + reason;
    return read;
  }
  if (got != wanted) {
    read.reason = "the file changed size while it was read";
    return read;
  }
  read.tag.nSize = size;
  read.tag.bHasTag = wanted == kTagSize && HasTagMarker(bytes);
  if (read.tag.bHasTag) std::copy(bytes, bytes + kTagSize, read.tag.block.begin());
  if (!ConfirmTag(file, &read.tag, &reason)) {
    read.reason = "cannot read the file: " + reason;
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
