#include "id3v1/decoder.h"

#include <cstring>
#include <string>

#include "QVBase/QVBase.h"
#include "common/wide_text.h"
#include "diag/trace.h"
#include "id3v1/block_layout.h"
#include "id3v1/field_selection.h"
#include "id3v1/genre_table.h"
#include "tag/tag_release.h"

namespace id3v1 {

namespace {

// The block's texts as wide text, each at most its field's width and
// terminated, with the bytes the track and the genre come from.
struct FieldRecord {
  char16_t texts[kFieldCount][kWidestText + 1] = {};
  uint8_t trackMarker = 0;
  uint8_t track = 0;
  uint8_t genre = 0;
};

void ConvertText(const uint8_t* block, const FieldLayout& field, char16_t* out) {
  // The field's text ends at its first zero byte or at the field's end.
  char narrow[kWidestText + 1] = {};
  const void* end = std::memchr(block + field.offset, 0, field.width);
  const size_t length =
      end != nullptr ? static_cast<const uint8_t*>(end) - (block + field.offset) : field.width;
  std::memcpy(narrow, block + field.offset, length);
  const std::u16string wide = mfConvertMBCSToT(narrow, 0);
  const size_t kept = wide_text::BoundedLength(wide.c_str(), field.width);
  std::memcpy(out, wide.data(), kept * sizeof(char16_t));
}

void FillRecord(const uint8_t* block, FieldRecord& record) {
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (kFields[i].kind == FieldKind::kText) ConvertText(block, kFields[i], record.texts[i]);
  }
  record.trackMarker = block[kTrackMarkerOffset];
  record.track = block[kTrackOffset];
  record.genre = block[kGenreOffset];
}

void DecodeField(CTag& tag, const FieldRecord& record, const FieldLayout& field) {
  TagAttribute* attribute = tag.GetAttribute(field.id);
  switch (field.kind) {
    case FieldKind::kText: {
      const char16_t* text = record.texts[FieldIndex(field)];
      if (text[0] != 0) attribute->SetString(text);
      break;
    }
    case FieldKind::kTrack: {
      if (record.trackMarker != 0) break;
      char16_t digits[4] = {};
      const std::string decimal = std::to_string(record.track);
      std::copy(decimal.begin(), decimal.end(), digits);
      attribute->SetString(digits);
      break;
    }
    case FieldKind::kGenre: {
      char16_t name[kGenreNameCapacity] = {};
      GenreNumberToName(record.genre, name);
      const size_t length = wide_text::BoundedLength(name, kGenreNameCapacity - 1);
      name[length] = 0;
      attribute->SetBytes(static_cast<int32_t>((length + 1) * 2), name);
      break;
    }
  }
}

}  // namespace

CTag* MemoryToTag(const CMemBlock* block, const FieldCode* fields) {
  CTag* tag = nullptr;
  try {
    tag = new CTag;
    // Only a whole block is decoded: no byte beyond the block's data is read,
    // and nothing is made up for bytes it lacks.
    if (block == nullptr || block->pData == nullptr || block->nSize < kBlockSize) return tag;
    uint8_t copy[kBlockSize];
    std::memcpy(copy, block->pData, kBlockSize);
    FieldRecord record;
    FillRecord(copy, record);
    WalkFieldList(fields, Direction::kDecode,
                  [&](const FieldLayout& field) { DecodeField(*tag, record, field); });
    return tag;
  } catch (...) {
    ReleaseTagObject(tag);
    diag::TraceText(u"Error in CTagMemID3V1::MemoryToTag", 2);
    return nullptr;
  }
}

}  // namespace id3v1
