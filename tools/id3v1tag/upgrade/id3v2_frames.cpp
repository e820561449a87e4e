/*
 * Works out, in memory, an ID3v2 tag that carries the ID3v1 fields. PlanId3v2Upgrade wraps the
 * file's bytes in a TagLib stream, looks up the present frame for each field with text, then keeps
 * it, replaces it or adds a new one, and records the decision in upgrade->frames. If a frame
 * changed, TagLib saves into the stream and the whole resulting file is copied to upgrade->bytes;
 * nothing on disk is touched here.
 */
#include "id3v1tag/upgrade/id3v2_frames.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <cstring>

namespace id3v1tag {

namespace {

using TagLib::ByteVector;
using TagLib::String;
namespace ID3v2 = TagLib::ID3v2;

bool IsComment(const char* frameId) { return std::strcmp(frameId, "COMM") == 0; }

// The frame of the field already in the tag: for the comment, the one with no
// description (the one ID3v1's comment stands for).
ID3v2::Frame* Existing(ID3v2::Tag* tag, const char* frameId) {
  const ID3v2::FrameList& frames = tag->frameList(frameId);
  for (ID3v2::Frame* frame : frames) {
    if (!IsComment(frameId)) return frame;
    auto* comment = dynamic_cast<ID3v2::CommentsFrame*>(frame);
    if (comment != nullptr && comment->description().isEmpty()) return frame;
  }
  return nullptr;
}

// An older tagger's copy of the ID3v1 field: its bytes read as Latin-1 (the
// genre as its number, plain or in parentheses as ID3v2.3 writes it).
bool IsCopyOf(const String& text, const Id3v1Field& field) {
  // With no raw bytes nothing counts as a copy; otherwise an empty frame would match and be
  // replaced even without overwrite.
  if (field.raw.empty()) return false;
  if (std::strcmp(field.pFrameId, "TCON") == 0) {
    return text == String(field.raw) || text == String("(" + field.raw + ")");
  }
  // For example, raw bytes CF F0 read as Latin-1 give "Ïð", so a frame with that text is a copy
  // even when field.text is "Пр".
  return text == String(field.raw, String::Latin1);
}

ID3v2::Frame* NewFrame(const Id3v1Field& field, String::Type encoding) {
  const String text(field.text, String::UTF8);
  if (IsComment(field.pFrameId)) {
    auto* comment = new ID3v2::CommentsFrame(encoding);
    comment->setLanguage("XXX");
    comment->setText(text);
    return comment;
  }
  auto* frame = new ID3v2::TextIdentificationFrame(ByteVector(field.pFrameId), encoding);
  frame->setText(text);
  return frame;
}

}  // namespace

const char* FateName(FrameFate fate) {
  switch (fate) {
    case FrameFate::kNew: return "new";
    case FrameFate::kKept: return "kept";
    case FrameFate::kReplaced: return "replaced";
  }
  return "";
}

bool PlanId3v2Upgrade(const std::vector<char>& file, const std::vector<Id3v1Field>& fields,
                      int version, bool overwrite, Id3v2Upgrade* upgrade, std::string* reason) {
  upgrade->frames.clear();
  upgrade->bChanges = false;
  upgrade->bytes.clear();
  TagLib::ByteVectorStream stream(ByteVector(file.data(), static_cast<unsigned>(file.size())));
  TagLib::MPEG::File mpeg(&stream, ID3v2::FrameFactory::instance(), false);
  if (!mpeg.isOpen()) {
    *reason = "TagLib cannot read the file";
    return false;
  }
  ID3v2::Tag* tag = mpeg.ID3v2Tag(true);
  // ID3v2.3 has no UTF-8 text encoding; that came with ID3v2.4.
  const String::Type encoding = version == 3 ? String::UTF16 : String::UTF8;
  for (const Id3v1Field& field : fields) {
    if (field.text.empty()) continue;
    ID3v2::Frame* existing = Existing(tag, field.pFrameId);
    PlannedFrame planned{field.pFrameId, field.text, FrameFate::kNew};
    if (existing != nullptr) {
      const String text = existing->toString();
      // A frame that already reads as the field is kept even with overwrite. Without overwrite,
      // other text gives way only if it is a copy: for raw "17" and text "Rock", a frame "(17)" or
      // "17" is replaced, but "Jazz" is kept.
      if (text == String(field.text, String::UTF8) || (!overwrite && !IsCopyOf(text, field))) {
        planned.fate = FrameFate::kKept;
        planned.text = text.to8Bit(true);
      } else {
        planned.fate = FrameFate::kReplaced;
        // This also deletes the frame, so existing is dead from here on; text is a copy of its
        // own.
        tag->removeFrame(existing);
      }
    }
    if (planned.fate != FrameFate::kKept) {
      tag->addFrame(NewFrame(field, encoding));
      upgrade->bChanges = true;
    }
    upgrade->frames.push_back(std::move(planned));
  }
  // Here bytes stays empty, which means that there is nothing to write, not that the file becomes
  // empty.
  if (!upgrade->bChanges) return true;
  // The ID3v2 tag alone: the ID3v1 tag and any APE tag stay byte for byte.
  if (!mpeg.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                 version == 3 ? ID3v2::v3 : ID3v2::v4, TagLib::File::DoNotDuplicate)) {
    *reason = "TagLib cannot write the ID3v2 tag";
    return false;
  }
  const ByteVector* bytes = stream.data();
  upgrade->bytes.assign(bytes->data(), bytes->data() + bytes->size());
  return true;
}

}  // namespace id3v1tag
