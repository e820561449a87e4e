#include "id3v1/decoder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QVBase/QVBase.h"
#include "common/wide_text.h"
#include "diag/trace.h"
#include "id3v1/block_layout.h"
#include "id3v1/field_selection.h"
#include "id3v1/genre_table.h"
#include "tag/tag_release.h"

namespace id3v1 {

namespace {

// Fields are scanned and copied this many bytes at a time (the widest is 30).
constexpr size_t kCopyWidth = 32;
static_assert(kWidestText < kCopyWidth);

// The block's texts as wide text, each at most its field's width and
// terminated, with the bytes the track and the genre come from. The texts are
// the conversions' own results, cut in place.
struct FieldRecord {
  std::u16string texts[kFieldCount];
  uint8_t trackMarker = 0;
  uint8_t track = 0;
  uint8_t genre = 0;
};

// Each text field's narrow text, terminated: up to the field's first zero
// byte, never beyond the field. Each slot has room for a whole 32-byte copy.
struct NarrowTexts {
  char texts[kFieldCount][kCopyWidth + 1];
  size_t lengths[kFieldCount];
};

// The bytes of the field before its first zero byte. text may be read for
// kCopyWidth bytes.
size_t FieldLength(const uint8_t* text, size_t width) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
  };
  const uint32_t mask = (zeros(0) | zeros(16) << 16) & ((uint32_t{1} << width) - 1);
  return mask != 0 ? static_cast<size_t>(__builtin_ctz(mask)) : width;
#else
  const void* end = std::memchr(text, 0, width);
  return end != nullptr ? static_cast<const uint8_t*>(end) - text : width;
#endif
}

// copy holds the block and kCopyWidth bytes more, so that every field can be
// read and copied kCopyWidth bytes at a time.
void CopyNarrowTexts(const uint8_t* copy, NarrowTexts& narrow) {
  for (size_t i = 0; i < kFieldCount; ++i) {
    const FieldLayout& field = kFields[i];
    narrow.lengths[i] = 0;
    if (field.kind != FieldKind::kText) continue;
    const size_t length = FieldLength(copy + field.offset, field.width);
    std::memcpy(narrow.texts[i], copy + field.offset, kCopyWidth);
    narrow.texts[i][length] = 0;
    narrow.lengths[i] = length;
  }
}

// The field's text converted, cut to its width and its first zero unit; empty
// for an empty text (which converts to an empty text in every code page) and
// for the fields that hold no text.
std::u16string ConvertText(const NarrowTexts& narrow, size_t i) {
  std::u16string wide =
      narrow.lengths[i] != 0 ? mfConvertMBCSToT(narrow.texts[i], 0) : std::u16string();
  wide.resize(
      wide_text::BoundedLengthOfReadable(wide.data(), std::min(wide.size(), kFields[i].width)));
  return wide;
}

// The record, each text made in its place.
template <size_t... kIndex>
FieldRecord ReadRecord(const uint8_t* block, std::index_sequence<kIndex...>) {
  // All narrow texts are made before the first conversion reads one.
  NarrowTexts narrow;
  CopyNarrowTexts(block, narrow);
  return {{ConvertText(narrow, kIndex)...},
          block[kTrackMarkerOffset],
          block[kTrackOffset],
          block[kGenreOffset]};
}

// Stores a terminated text of length units, as SetString stores it.
void StoreText(TagAttribute& attribute, const char16_t* text, size_t length) {
  attribute.SetBytes(static_cast<int32_t>((length + 1) * sizeof(char16_t)), text);
}

void DecodeField(CTag& tag, const FieldRecord& record, const FieldLayout& field) {
  // The tag is one this decoder made: its own GetAttribute, called directly.
  TagAttribute* attribute = tag.CTag::GetAttribute(field.id);
  switch (field.kind) {
    case FieldKind::kText: {
      const std::u16string& text = record.texts[FieldIndex(field)];
      if (!text.empty()) StoreText(*attribute, text.c_str(), text.size());
      break;
    }
    case FieldKind::kTrack: {
      if (record.trackMarker != 0) break;
      // The byte as unsigned decimal: one to three digits.
      char16_t digits[4];
      size_t n = 0;
      const unsigned track = record.track;
      if (track >= 100) digits[n++] = static_cast<char16_t>(u'0' + track / 100);
      if (track >= 10) digits[n++] = static_cast<char16_t>(u'0' + track / 10 % 10);
      digits[n++] = static_cast<char16_t>(u'0' + track % 10);
      digits[n] = 0;
      StoreText(*attribute, digits, n);
      break;
    }
    case FieldKind::kGenre: {
      // The lookup terminates the name it writes, or writes nothing, so an
      // empty buffer is all it needs.
      char16_t name[kGenreNameCapacity];
      name[0] = 0;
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
    uint8_t copy[kBlockSize + kCopyWidth];
    std::memcpy(copy, block->pData, kBlockSize);
    std::memset(copy + kBlockSize, 0, kCopyWidth);
    const FieldRecord record = ReadRecord(copy, std::make_index_sequence<kFieldCount>());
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
