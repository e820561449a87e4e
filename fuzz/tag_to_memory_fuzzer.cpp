// TagToMemory on tags whose attributes hold arbitrary bytes and lengths, with
// no template, a template without data or a template of any size, and an
// arbitrary field-selection list, through the loaded module.
//
// Input: one byte of flags (bits 0-1: 0 no template, 1 a template without
// data, 2 or 3 a template holding the input's last bytes; bit 2: null tag;
// bit 3: attribute data at odd addresses; bit 4: call TagToMemoryNoTemplate
// when there is no template), the field list (id3v1_model.h), a count of
// attributes and for each one: a byte picking the attribute, a byte picking
// its length rule (bit 7: no data), a byte count and the bytes. The rest of
// the input is the template's data.
//
// An attribute's nLength may be anything (negative, odd, huge); the encoder
// reads at most nLength / 2 units up to the first zero unit, so when nLength
// is larger than the bytes the data gets a zero unit inside it: a longer
// read would be the caller's error, not the module's.
//
// Properties:
//  - a null tag gives a block without data, size 0;
//  - otherwise a block of exactly 128 bytes in an allocation of 128;
//  - the tag, the template and the list are left as they were;
//  - the 128 bytes are what the documented rules give (a model of them
//    below): the starting content (marker and genre 12, zero bytes, or the
//    template's first 128 bytes; a template of fewer than 128 bytes counts
//    as one without data), then each field the walk selects, in order: a
//    missing text zeroes its first byte, a present one writes its narrow text
//    cut to the count that nLength gives (half of it for the title and the
//    artist, never more than the field) and zero bytes up to that count, a
//    year that is not a positive number only zeroes its first byte, the
//    comment stops before byte 125 while bytes 125 and 126 hold a track, the
//    track writes 0 and its number's low byte, the genre the low byte of the
//    number its name is found under (12 when not found). Where the code page
//    makes a text longer than its units (characters of two bytes), the count
//    grows to hold the whole narrow text and its terminator when they fit in
//    the field, else to the whole field, and only whole characters are
//    written. Every byte of the block is checked, in every code page.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "id3v1_model.h"
#include "reference_code_page.h"

namespace {

using model::kFields;

constexpr size_t kBlock = 128;

const TagAttributeId kAllIds[20] = {
    ATTR_TITLE, ATTR_TRACK, ATTR_ARTIST, ATTR_ALBUM, ATTR_GENRE, ATTR_FILE_1150, ATTR_COMMENT,
    ATTR_1170,  ATTR_1180,  ATTR_1190,   ATTR_11A0,  ATTR_11B0,  ATTR_11C0,      ATTR_11D0,
    ATTR_11E0,  ATTR_11F0,  ATTR_YEAR,   ATTR_1210,  ATTR_1220,  ATTR_FILE_1270};

// The host's tag, its attribute buffers owned here.
struct HostTag {
  CTag tag;
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
  // A copy of what each attribute held, to see that nothing changed.
  struct Snapshot {
    const uint8_t* pData;
    int32_t nLength;
    std::vector<uint8_t> bytes;
  };
  std::vector<Snapshot> before;

  void Fill(fuzz::Input& in, bool misaligned) {
    const unsigned count = in.Byte() % 24;
    for (unsigned i = 0; i < count; ++i) {
      const uint8_t pick = in.Byte();
      const TagAttributeId id = pick % 32 < 20 ? kAllIds[pick % 32] : kFields[pick % 7].id;
      const uint8_t rule = in.Byte();
      std::vector<uint8_t> bytes = in.Bytes(in.Byte());
      const int32_t size = static_cast<int32_t>(bytes.size());
      int32_t length = size;
      switch (rule % 8) {
        case 0: length = size; break;
        case 1: length = size + 1; break;
        case 2: length = size - 1; break;
        case 3: length = -1; break;
        case 4: length = INT32_MIN; break;
        case 5: length = INT32_MAX; break;
        case 6: length = static_cast<int32_t>(in.U32()); break;
        case 7: length = size / 2; break;
      }
      TagAttribute* value = tag.GetAttribute(id);
      value->nLength = length;
      if (rule & 0x80) {
        value->pData = nullptr;
        continue;
      }
      if (length > 0 && static_cast<size_t>(length) > bytes.size() && !HasZeroUnit(bytes)) {
        if (bytes.size() % 2 != 0) bytes.push_back(0);
        bytes.push_back(0);
        bytes.push_back(0);
      }
      // Exactly the bytes, at an odd address when asked.
      const size_t shift = misaligned ? 1 : 0;
      buffers.emplace_back(new uint8_t[bytes.size() + shift]);
      uint8_t* at = buffers.back().get() + shift;
      if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
      value->pData = at;
      snapshotSizes[id] = bytes.size();
    }
    for (TagAttributeId id : kAllIds) {
      const TagAttribute* value = tag.GetAttribute(id);
      const size_t n = value->pData != nullptr ? snapshotSizes[id] : 0;
      before.push_back({value->pData, value->nLength,
                        std::vector<uint8_t>(value->pData, value->pData + n)});
    }
  }

  bool Unchanged() {
    for (size_t i = 0; i < 20; ++i) {
      const TagAttribute* value = tag.GetAttribute(kAllIds[i]);
      const Snapshot& s = before[i];
      if (value->pData != s.pData || value->nLength != s.nLength) return false;
      if (!s.bytes.empty() && std::memcmp(value->pData, s.bytes.data(), s.bytes.size()) != 0) {
        return false;
      }
    }
    return true;
  }

  static bool HasZeroUnit(const std::vector<uint8_t>& bytes) {
    for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
      if (bytes[k] == 0 && bytes[k + 1] == 0) return true;
    }
    return false;
  }

  std::map<TagAttributeId, size_t> snapshotSizes;
};

// The attribute's text as the encoder takes it: units up to the first zero,
// never more than nLength / 2; nothing when the attribute has no data.
std::optional<std::u16string> TextOf(CTag& tag, TagAttributeId id) {
  const TagAttribute* value = tag.GetAttribute(id);
  if (value == nullptr || value->pData == nullptr) return std::nullopt;
  std::u16string text;
  const size_t limit = value->nLength > 0 ? static_cast<size_t>(value->nLength) / 2 : 0;
  for (size_t k = 0; k < limit; ++k) {
    char16_t unit;
    std::memcpy(&unit, value->pData + 2 * k, sizeof unit);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// The bytes a text field gets: the narrow text cut to the count that
// nLength gives, then zero bytes up to the count. Characters of two bytes
// make the count grow (see the top of this file), and a cut then keeps whole
// characters only.
void WriteText(const std::u16string& text, int32_t nLength, bool halfLength, size_t room,
               uint8_t* at) {
  const reference::NarrowText narrow = reference::Narrow(text);
  const size_t length = nLength > 0 ? static_cast<size_t>(nLength) : 0;
  size_t count = std::min(halfLength ? length / 2 : length, room);
  size_t textBytes = std::min(count, narrow.bytes.size());
  if (narrow.bytes.size() > text.size()) {
    const size_t whole = narrow.bytes.size() + 1;
    count = whole <= room ? std::max(count, whole) : room;
    textBytes = 0;
    for (size_t end : narrow.characterEnds) {
      if (end > count) break;
      textBytes = end;
    }
  }
  std::memcpy(at, narrow.bytes.data(), textBytes);
  std::memset(at + textBytes, 0, count - textBytes);
}

// The block by the rules.
void Model(CTag& tag, const uint8_t* start, const FieldCode* list, const model::GenreList& genres,
           uint8_t* out) {
  std::memcpy(out, start, kBlock);
  bool trackInBlock = out[125] == 0 && out[126] != 0;
  for (size_t index : model::Walk(list, false)) {
    const model::Field& field = kFields[index];
    const std::optional<std::u16string> text = TextOf(tag, field.id);
    switch (field.kind) {
      case model::Kind::kTrack:
        out[125] = 0;
        out[126] = text ? static_cast<uint8_t>(model::LeadingNumber(*text) & 0xFF) : 0;
        trackInBlock = text.has_value();
        break;
      case model::Kind::kGenre:
        out[127] = static_cast<uint8_t>((text ? genres.NumberOf(*text) : 12) & 0xFF);
        break;
      case model::Kind::kText: {
        uint8_t* at = out + field.offset;
        if (!text || (index == model::kYear && model::LeadingNumber(*text) < 1)) {
          at[0] = 0;
          break;
        }
        const size_t room = index == model::kComment && trackInBlock ? 28 : field.width;
        WriteText(*text, tag.GetAttribute(field.id)->nLength, field.halfLength, room, at);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const model::FieldList list(in);
  HostTag host;
  host.Fill(in, (flags & 8) != 0);
  const std::vector<uint8_t> templateBytes = in.Rest();

  model::ModuleHost& module = model::ModuleHost::Get();
  ITagMemory& object = module.Object();

  const unsigned templateMode = flags & 3;
  CMemBlock templateBlock;
  if (templateMode >= 2) {
    templateBlock.pData = new uint8_t[templateBytes.size()];
    if (!templateBytes.empty()) {
      std::memcpy(templateBlock.pData, templateBytes.data(), templateBytes.size());
    }
    templateBlock.nSize = static_cast<uint32_t>(templateBytes.size());
  }
  CMemBlock* given = templateMode == 0 ? nullptr : &templateBlock;
  CTag* tag = (flags & 4) != 0 ? nullptr : &host.tag;
  const std::vector<FieldCode> codes = list.Codes();

  CMemBlock* result = given == nullptr && (flags & 16) != 0
                          ? object.TagToMemoryNoTemplate(tag, list.Get())
                          : object.TagToMemory(given, tag, list.Get());
  FUZZ_CHECK(result != nullptr, "TagToMemory always gives a block");
  FUZZ_CHECK(host.Unchanged(), "the tag is left as it was");
  FUZZ_CHECK(list.Codes() == codes, "the field list is left as it was");
  if (templateBlock.pData != nullptr && !templateBytes.empty()) {
    FUZZ_CHECK(std::memcmp(templateBlock.pData, templateBytes.data(), templateBytes.size()) == 0,
               "the template is left as it was");
  }

  if (tag == nullptr) {
    FUZZ_CHECK(result->pData == nullptr && result->nSize == 0,
               "a null tag gives a block without data");
    object.ReleaseMemory(result);
    return 0;
  }
  FUZZ_CHECK(result->pData != nullptr && result->nSize == kBlock,
             "a block handed out is 128 bytes");
  fuzz::CheckAllocation(result->pData, kBlock, "a block's buffer is exactly 128 bytes");

  uint8_t start[kBlock] = {};
  if (given == nullptr) {
    std::memcpy(start, "TAG", 3);
    start[127] = 12;
  } else if (templateBlock.pData != nullptr && templateBlock.nSize >= kBlock) {
    std::memcpy(start, templateBlock.pData, kBlock);
  }
  uint8_t expected[kBlock];
  Model(host.tag, start, list.Get(), module.Genres(), expected);
  for (size_t i = 0; i < kBlock; ++i) {
    if (result->pData[i] != expected[i]) {
      std::fprintf(stderr, "byte %zu: 0x%02X, expected 0x%02X\n", i, result->pData[i], expected[i]);
      FUZZ_CHECK(false, "the block's bytes are what the rules give");
    }
  }
  object.ReleaseMemory(result);
  return 0;
}
