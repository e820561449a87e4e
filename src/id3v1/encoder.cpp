#include "id3v1/encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "QVBase/QVBase.h"
#include "common/utf.h"
#include "common/wide_text.h"
#include "diag/trace.h"
#include "id3v1/block_layout.h"
#include "id3v1/field_selection.h"
#include "id3v1/genre_table.h"
#include "tag/attribute_text.h"

namespace id3v1 {

namespace {

// An attribute with a buffer, or null when the tag has none for the id.
const TagAttribute* PresentAttribute(CTag& tag, TagAttributeId id) {
  const TagAttribute* attribute = tag.GetAttribute(id);
  return attribute != nullptr && attribute->pData != nullptr ? attribute : nullptr;
}

// An attribute's text, terminated and aligned for the conversions: in a
// buffer of its own when it is short, as most are, else in a string.
class CTextCopy {
 public:
  explicit CTextCopy(const TagAttribute& attribute) {
    const AttributeText text = TextOf(attribute);
    m_nUnits = text.nUnits;
    char16_t* to = m_units;
    if (m_nUnits >= kInlineUnits) {
      m_spill.resize(m_nUnits);
      to = &m_spill[0];
    }
    std::memcpy(to, text.pUnits, m_nUnits * sizeof(char16_t));
    to[m_nUnits] = 0;
    m_pText = to;
  }
  CTextCopy(const CTextCopy&) = delete;
  CTextCopy& operator=(const CTextCopy&) = delete;

  const char16_t* Text() const { return m_pText; }
  size_t Units() const { return m_nUnits; }

 private:
  static constexpr size_t kInlineUnits = 128;
  char16_t m_units[kInlineUnits];
  std::u16string m_spill;
  const char16_t* m_pText;
  size_t m_nUnits;
};

// Bytes of the longest start of the narrow text that holds whole characters
// only and has at most limit bytes.
size_t WholeCharactersWithin(const char16_t* wide, size_t units, size_t limit) {
  size_t bytes = 0;
  for (size_t i = 0; i < units;) {
    const size_t n =
        utf::IsHighSurrogate(wide[i]) && i + 1 < units && utf::IsLowSurrogate(wide[i + 1]) ? 2 : 1;
    const char16_t character[3] = {wide[i], n == 2 ? wide[i + 1] : u'\0', u'\0'};
    const size_t length = mfConvertTToMBCS(character, 0).size();
    if (bytes + length > limit) break;
    bytes += length;
    i += n;
  }
  return bytes;
}

// Byte count of a text field. The value's nLength gives it, which assumes one
// narrow byte per character. When the code page makes the text longer than
// that, the count grows to hold the whole text and its terminator if they fit
// in room, and to all of room if they do not; a cut never falls inside a
// character. Returns the count and, through textBytes, how many of the text's
// bytes go into it (zero bytes fill the rest).
size_t FieldCount(const FieldLayout& field, int32_t nLength, const CTextCopy& wide,
                  const std::string& narrow, size_t room, size_t* textBytes) {
  const int64_t length = std::max<int64_t>(nLength, 0);
  const int64_t fromLength = field.rule == CountRule::kHalfLength ? length / 2 : length;
  size_t count = static_cast<size_t>(std::min<int64_t>(fromLength, static_cast<int64_t>(room)));
  const bool multiByte = narrow.size() > wide.Units();
  if (multiByte) count = narrow.size() + 1 <= room ? std::max(count, narrow.size() + 1) : room;
  *textBytes = std::min(count, narrow.size());
  if (multiByte && *textBytes < narrow.size()) {
    *textBytes = WholeCharactersWithin(wide.Text(), wide.Units(), count);
  }
  return count;
}

// strncpy with a count: text bytes, then zero bytes up to count.
void WriteCounted(uint8_t* at, const std::string& narrow, size_t textBytes, size_t count) {
  std::memcpy(at, narrow.data(), textBytes);
  std::memset(at + textBytes, 0, count - textBytes);
}

class CEncoder {
 public:
  CEncoder(CTag& tag, uint8_t* buffer) : m_tag(tag), m_pBuffer(buffer) {
    // A track number the starting content already holds.
    m_bTrackInBlock = HasTrack(buffer);
  }

  void Encode(const FieldLayout& field) {
    switch (field.kind) {
      case FieldKind::kText: return EncodeText(field);
      case FieldKind::kTrack: return EncodeTrack();
      case FieldKind::kGenre: return EncodeGenre();
    }
  }

 private:
  void EncodeText(const FieldLayout& field) {
    uint8_t* at = m_pBuffer + field.offset;
    const TagAttribute* attribute = PresentAttribute(m_tag, field.id);
    if (attribute == nullptr) {
      at[0] = 0;
      return;
    }
    const CTextCopy wide(*attribute);
    if (field.id == ATTR_YEAR && wide_text::LeadingInteger(wide.Text(), wide.Units()) < 1) {
      at[0] = 0;
      return;
    }
    // The comment leaves bytes 125 and 126 to a track number they hold.
    const size_t room =
        field.id == ATTR_COMMENT && m_bTrackInBlock ? kCommentWidthBesideTrack : field.width;
    const std::string narrow = mfConvertTToMBCS(wide.Text(), 0);
    size_t textBytes = 0;
    const size_t count = FieldCount(field, attribute->nLength, wide, narrow, room, &textBytes);
    WriteCounted(at, narrow, textBytes, count);
  }

  void EncodeTrack() {
    const TagAttribute* attribute = PresentAttribute(m_tag, ATTR_TRACK);
    m_pBuffer[kTrackMarkerOffset] = 0;
    if (attribute == nullptr) {
      m_pBuffer[kTrackOffset] = 0;
      m_bTrackInBlock = false;
      return;
    }
    const CTextCopy wide(*attribute);
    m_pBuffer[kTrackOffset] =
        static_cast<uint8_t>(wide_text::LeadingInteger(wide.Text(), wide.Units()) & 0xFF);
    m_bTrackInBlock = true;
  }

  void EncodeGenre() {
    int32_t number = kDefaultGenre;
    if (const TagAttribute* attribute = PresentAttribute(m_tag, ATTR_GENRE)) {
      const CTextCopy name(*attribute);
      GenreNameToNumber(name.Text(), &number);
    }
    m_pBuffer[kGenreOffset] = static_cast<uint8_t>(number & 0xFF);
  }

  CTag& m_tag;
  uint8_t* m_pBuffer;
  bool m_bTrackInBlock;
};

void StartContent(const CMemBlock* templateBlock, uint8_t* buffer) {
  if (templateBlock == nullptr) {
    std::memcpy(buffer, kMarker, sizeof kMarker);
    buffer[kGenreOffset] = kDefaultGenre;
  } else if (templateBlock->pData != nullptr && templateBlock->nSize >= kBlockSize) {
    std::memcpy(buffer, templateBlock->pData, kBlockSize);
  }
  // A template without data, or too short to be a block, leaves zero bytes:
  // nothing beyond its data is read.
}

}  // namespace

CMemBlock* TagToMemory(const CMemBlock* templateBlock, CTag* tag, const FieldCode* fields) {
  CMemBlock* block = nullptr;
  uint8_t* buffer = nullptr;
  try {
    block = new CMemBlock;
    if (tag == nullptr) return block;
    buffer = new uint8_t[kBlockSize]();
    StartContent(templateBlock, buffer);
    CEncoder encoder(*tag, buffer);
    WalkFieldList(fields, Direction::kEncode,
                  [&](const FieldLayout& field) { encoder.Encode(field); });
    block->pData = buffer;
    block->nSize = kBlockSize;
    return block;
  } catch (...) {
    delete[] buffer;
    delete block;
    diag::TraceText(u"Error in CTagMemID3V1::TagToMemory", 2);
    return nullptr;
  }
}

}  // namespace id3v1
