#include "id3v1tag/tagging/tag_policy.h"

#include <algorithm>

#include "MemID3V1/AttributeIds.h"
#include "common/utf.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/tagging/block_fields.h"
#include "id3v1tag/tagging/fields.h"

namespace id3v1tag {

namespace {

const char* FieldLabel(TagAttributeId id) {
  for (const FieldName& field : AllFields()) {
    if (field.id == id) return field.pName;
  }
  return "field";
}

bool Contains(const std::vector<FieldValue>& values, TagAttributeId id) {
  return std::any_of(values.begin(), values.end(),
                     [id](const FieldValue& value) { return value.id == id; });
}

// What a field is shown as; track 0 and no track are both no track.
std::u16string Shown(TagAttributeId id, const std::optional<std::u16string>& value) {
  const std::u16string text = value.value_or(u"");
  return id == ATTR_TRACK && text == u"0" ? u"" : text;
}

bool ReadsAs(const FieldValue& value, const std::optional<std::u16string>& read) {
  return Shown(value.id, value.text) == Shown(value.id, read);
}


// The track the block holds, as the tool gives it: digits, or none.
std::optional<std::u16string> TrackOf(const TagBlock& block) {
  if (!id3v1::HasTrack(block.data())) return std::nullopt;
  const std::string digits = std::to_string(block[id3v1::kTrackOffset]);
  return std::u16string(digits.begin(), digits.end());
}

bool ClearsGenre(const FieldValue& value) { return value.id == ATTR_GENRE && !value.text; }

// The values to encode over the template: the track first, so that a comment
// given with it gets the room the track leaves (28 bytes beside a track, all
// 30 when the track is cleared); a track that reads as given already is left
// out (clearing the absent track of an ID3v1.0 tag would cut its comment). No
// genre is the tool's to write: the module encodes a missing genre as 12.
std::vector<FieldValue> ToEncode(const std::vector<FieldValue>& given,
                                 const TagBlock* templateBlock) {
  std::vector<FieldValue> values;
  for (const FieldValue& value : given) {
    if (ClearsGenre(value)) continue;
    if (value.id == ATTR_TRACK && templateBlock != nullptr &&
        Shown(value.id, value.text) == Shown(value.id, TrackOf(*templateBlock))) {
      continue;
    }
    values.push_back(value);
  }
  std::stable_partition(values.begin(), values.end(),
                        [](const FieldValue& value) { return value.id == ATTR_TRACK; });
  return values;
}

// A text field written that reads as it did keeps its old bytes (those after
// its first zero too), as far as they are its own in both blocks.
void KeepUnchangedTexts(const TagBlock& templateBlock, const std::vector<FieldValue>& values,
                        TagBlock* next) {
  for (const FieldValue& value : values) {
    if (!IsTextField(value.id) ||
        TextBytes(value.id, *next) != TextBytes(value.id, templateBlock)) {
      continue;
    }
    const id3v1::ByteRange bytes = FieldBytes(value.id, *next);
    const size_t width = std::min(bytes.width, FieldBytes(value.id, templateBlock).width);
    std::copy_n(templateBlock.begin() + static_cast<std::ptrdiff_t>(bytes.offset), width,
                next->begin() + static_cast<std::ptrdiff_t>(bytes.offset));
  }
}

// Warns of the field given that was cut, or fails for one that cannot be
// stored. The genre is the number asked for (ResolveGenre), or none.
bool ReportGiven(const DecodedTag& read, const std::vector<FieldValue>& given,
                 const std::string& name, CReporter* reporter, std::string* reason) {
  for (const FieldValue& value : given) {
    if (value.id == ATTR_GENRE || ReadsAs(value, read.at(value.id))) continue;
    const std::u16string want = Shown(value.id, value.text);
    const std::u16string got = Shown(value.id, read.at(value.id));
    const std::string label = FieldLabel(value.id);
    if (!got.empty() && want.compare(0, got.size(), got) == 0) {
      reporter->Warning(name, "the " + label + " was cut to fit the tag: \"" +
                                  Printable(utf::Utf16ToUtf8(got)) + "\"");
      continue;
    }
    *reason = "the " + label + " cannot be stored as given (it would read back as \"" +
              Printable(utf::Utf16ToUtf8(got)) + "\"); left as it is";
    return false;
  }
  return true;
}

// Whether the comment, not given, has other text bytes in the new block than
// in its template: a track given took the last two bytes of an ID3v1.0
// comment (the only bytes two fields share, by the layout).
bool CommentTouched(const TagBlock* templateBlock, const TagBlock& next,
                    const std::vector<FieldValue>& given) {
  return templateBlock != nullptr && !Contains(given, ATTR_COMMENT) &&
         TextBytes(ATTR_COMMENT, next) != TextBytes(ATTR_COMMENT, *templateBlock);
}

// The fields whose new text the checks read: those given but the genre (judged
// by its byte), and the comment when another field took its bytes. The module
// decodes only these, so that a write looks up no genre name.
std::vector<TagAttributeId> IdsToCheck(const std::vector<FieldValue>& given, bool commentTouched) {
  std::vector<TagAttributeId> ids;
  for (const FieldValue& value : given) {
    if (value.id != ATTR_GENRE) ids.push_back(value.id);
  }
  if (commentTouched) ids.push_back(ATTR_COMMENT);
  return ids;
}

// Warns when the comment, not given, reads differently in the new block than
// in its template (CommentTouched). The warning says what it lost (what
// follows the part it kept). False when the module fails.
bool ReportSideEffects(const CTagModule& module, const TagBlock& templateBlock,
                       const DecodedTag& read, const std::string& name, CReporter* reporter,
                       std::string* reason) {
  const std::optional<DecodedTag> before = module.Decode(templateBlock, {ATTR_COMMENT}, reason);
  if (!before) return false;
  const std::u16string was = before->at(ATTR_COMMENT).value_or(u"");
  const std::u16string is = read.at(ATTR_COMMENT).value_or(u"");
  const size_t kept = static_cast<size_t>(
      std::mismatch(was.begin(), was.end(), is.begin(), is.end()).first - was.begin());
  reporter->Warning(name, "the comment lost \"" + Printable(utf::Utf16ToUtf8(was.substr(kept))) +
                              "\" to the track number (it reads \"" +
                              Printable(utf::Utf16ToUtf8(is)) + "\" now)");
  return true;
}

}  // namespace

bool NewTag(const CTagModule& module, const WritePlan& plan, const TagBlock* templateBlock,
            const std::string& name, CReporter* reporter, TagBlock* next, std::string* reason) {
  const std::vector<FieldValue> values = ToEncode(plan.values, templateBlock);
  // The text fields written lose every old byte first.
  std::optional<TagBlock> cleared;
  if (templateBlock != nullptr) {
    cleared = *templateBlock;
    for (const FieldValue& value : values) {
      if (IsTextField(value.id)) ClearText(value.id, &*cleared);
    }
  }
  std::optional<TagBlock> block = module.Encode(cleared ? &*cleared : nullptr, values, reason);
  if (!block) return false;
  if (templateBlock != nullptr) KeepUnchangedTexts(*templateBlock, values, &*block);
  // A tag without a genre has byte 255, as TagLib and mutagen write it.
  const auto genre = std::find_if(plan.values.begin(), plan.values.end(),
                                  [](const FieldValue& value) { return value.id == ATTR_GENRE; });
  if ((genre == plan.values.end() && templateBlock == nullptr) ||
      (genre != plan.values.end() && ClearsGenre(*genre))) {
    (*block)[id3v1::kGenreOffset] = id3v1::kNoGenre;
  }

  // What each field checked became (a genre alone needs no decoding).
  const bool commentTouched = CommentTouched(templateBlock, *block, plan.values);
  const std::vector<TagAttributeId> ids = IdsToCheck(plan.values, commentTouched);
  if (!ids.empty()) {
    const std::optional<DecodedTag> read = module.Decode(*block, ids, reason);
    if (!read || !ReportGiven(*read, plan.values, name, reporter, reason)) return false;
    if (commentTouched &&
        !ReportSideEffects(module, *templateBlock, *read, name, reporter, reason)) {
      return false;
    }
  }
  *next = *block;
  return true;
}

}  // namespace id3v1tag
