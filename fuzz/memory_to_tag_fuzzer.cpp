// MemoryToTag on arbitrary blocks of any length with an arbitrary
// field-selection list, through the loaded module.
//
// Input: one byte of flags (bit 0: null block, bit 1: block without data),
// the field list (id3v1_model.h), then the block's bytes, all the rest: the
// host's block holds exactly those bytes, so that any read past them is seen.
//
// Properties:
//  - a tag is always returned; a null block, a block without data and one of
//    fewer than 128 bytes give it with all twenty attributes empty;
//  - every value set is a terminated UTF-16 text of (characters + 1) * 2
//    bytes, in an allocation of exactly that size; only the seven field ids
//    are ever set;
//  - with a null list every field is what the documented rules give for the
//    first 128 bytes (texts cut at the first zero byte and the field's end,
//    converted in code page 0 as reference_code_page.h has it, where it can
//    tell; the track when byte 125 is zero; the genre's name from the genre
//    file, or "Other");
//  - with a list, exactly the fields the walk selects are set, each as above;
//  - the block and the list are left as they were;
//  - round trip: the null-list tag, encoded over the same block and decoded
//    again, gives the same fields, except: a year that is not a positive
//    number is not written back (no year); a tag without a track (byte 125
//    not zero) comes back without one when the comment's text reaches byte
//    125 (29 or 30 bytes), and with the track "0" otherwise; a text that does
//    not give back the same bytes in the code page may change (in
//    Windows-1252 every text must give them back); the genre comes back as
//    the name of the number its name is found under;
//  - when every text gives back its bytes, encoding the decoded tag again over
//    the re-encoded block changes none of its 128 bytes.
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
using Texts = std::optional<std::u16string>[7];

constexpr size_t kBlock = 128;

// The texts of a tag's seven fields; every other attribute must be empty.
void ReadTag(CTag& tag, Texts& out) {
  static const TagAttributeId kOthers[] = {ATTR_FILE_1150, ATTR_1170, ATTR_1180, ATTR_1190,
                                           ATTR_11A0,      ATTR_11B0, ATTR_11C0, ATTR_11D0,
                                           ATTR_11E0,      ATTR_11F0, ATTR_1210, ATTR_1220,
                                           ATTR_FILE_1270};
  for (TagAttributeId id : kOthers) {
    FUZZ_CHECK(!model::CheckedText(tag, id).has_value(), "no attribute beyond the seven fields");
  }
  for (size_t i = 0; i < 7; ++i) out[i] = model::CheckedText(tag, kFields[i].id);
}

// The fields of a whole block decoded with the null list, by the rules;
// known[i] is false where the reference cannot tell a text field's text.
void Expected(const uint8_t* block, const model::GenreList& genres, Texts& out, bool* known) {
  for (size_t i = 0; i < 7; ++i) {
    const model::Field& field = kFields[i];
    out[i].reset();
    known[i] = true;
    switch (field.kind) {
      case model::Kind::kText: {
        const std::optional<std::u16string> wide =
            reference::WideText(model::FieldBytes(block, field));
        known[i] = wide.has_value();
        if (known[i] && !wide->empty()) out[i] = *wide;
        break;
      }
      case model::Kind::kTrack:
        if (block[125] == 0) {
          const std::string digits = std::to_string(block[126]);
          out[i] = std::u16string(digits.begin(), digits.end());
        }
        break;
      case model::Kind::kGenre:
        out[i] = genres.NameOf(block[127]);
        break;
    }
  }
}

struct ModuleTag {
  ITagMemory& object;
  CTag* tag;
  ~ModuleTag() { object.ReleaseTag(tag); }
};

struct ModuleBlock {
  ITagMemory& object;
  CMemBlock* block;
  ~ModuleBlock() { object.ReleaseMemory(block); }
};

void CheckWholeBlock(const CMemBlock* block) {
  FUZZ_CHECK(block != nullptr, "TagToMemory gives a block for a tag");
  FUZZ_CHECK(block->nSize == kBlock && block->pData != nullptr, "a block handed out is 128 bytes");
  fuzz::CheckAllocation(block->pData, kBlock, "a block's buffer is exactly 128 bytes");
}

void RoundTrip(ITagMemory& object, CMemBlock& block, const model::GenreList& genres) {
  const uint8_t* original = block.pData;
  ModuleTag first{object, object.MemoryToTag(&block, nullptr, 0)};
  FUZZ_CHECK(first.tag != nullptr, "MemoryToTag gives a tag");
  Texts decoded;
  ReadTag(*first.tag, decoded);

  ModuleBlock encoded{object, object.TagToMemory(&block, first.tag, nullptr)};
  CheckWholeBlock(encoded.block);
  const uint8_t* again = encoded.block->pData;
  FUZZ_CHECK(std::memcmp(again, original, 3) == 0, "bytes 0-2 keep the template's");
  Texts unchanged;
  ReadTag(*first.tag, unchanged);
  for (size_t i = 0; i < 7; ++i) FUZZ_CHECK(unchanged[i] == decoded[i], "TagToMemory keeps the tag");

  ModuleTag second{object, object.MemoryToTag(encoded.block, nullptr, 0)};
  FUZZ_CHECK(second.tag != nullptr, "MemoryToTag gives a tag");
  Texts redecoded;
  ReadTag(*second.tag, redecoded);

  const bool is1252 = reference::AnsiCodePage() == 1252;
  bool allGiveBack = true;
  for (size_t i = 0; i < 7; ++i) {
    const model::Field& field = kFields[i];
    if (field.kind != model::Kind::kText) continue;
    const std::string narrow = model::FieldBytes(original, field);
    const bool givesBack = !decoded[i] || reference::Narrow(*decoded[i]).bytes == narrow;
    if (is1252) FUZZ_CHECK(givesBack, "in Windows-1252 every field's text gives back its bytes");
    allGiveBack = allGiveBack && givesBack;
    if (i == model::kYear && decoded[i] && model::LeadingNumber(*decoded[i]) < 1) {
      FUZZ_CHECK(!redecoded[i], "a year that is not a positive number is not written");
      continue;
    }
    if (givesBack) FUZZ_CHECK(redecoded[i] == decoded[i], "a text field survives the round trip");
  }

  const auto& track = decoded[model::kTrack];
  const auto& trackAgain = redecoded[model::kTrack];
  if (track) {
    FUZZ_CHECK(trackAgain == track, "a track survives the round trip");
  } else {
    FUZZ_CHECK(!trackAgain || *trackAgain == u"0", "no track comes back as none or as 0");
    if (is1252) {
      const bool commentReaches125 = model::FieldBytes(original, kFields[model::kComment]).size() >= 29;
      FUZZ_CHECK(trackAgain.has_value() != commentReaches125,
                 "without a track, a comment of 29 or 30 bytes keeps byte 125");
    }
  }

  FUZZ_CHECK(decoded[model::kGenre].has_value(), "the genre is always set");
  const int32_t number = genres.NumberOf(*decoded[model::kGenre]);
  FUZZ_CHECK(redecoded[model::kGenre] == genres.NameOf(number & 0xFF),
             "the genre comes back as the name of its number");

  if (!allGiveBack) return;
  ModuleBlock twice{object, object.TagToMemory(encoded.block, second.tag, nullptr)};
  CheckWholeBlock(twice.block);
  FUZZ_CHECK(std::memcmp(twice.block->pData, again, kBlock) == 0,
             "re-encoding the re-decoded tag changes no byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const model::FieldList list(in);
  const std::vector<uint8_t> bytes = in.Rest();

  model::ModuleHost& host = model::ModuleHost::Get();
  ITagMemory& object = host.Object();

  CMemBlock block;
  if ((flags & 2) == 0) {
    block.pData = new uint8_t[bytes.size()];
    if (!bytes.empty()) std::memcpy(block.pData, bytes.data(), bytes.size());
    block.nSize = static_cast<uint32_t>(bytes.size());
  }
  CMemBlock* given = (flags & 1) != 0 ? nullptr : &block;
  const std::vector<FieldCode> codes = list.Codes();

  ModuleTag result{object, object.MemoryToTag(given, list.Get(), static_cast<int32_t>(flags))};
  FUZZ_CHECK(result.tag != nullptr, "MemoryToTag always gives a tag");
  Texts decoded;
  ReadTag(*result.tag, decoded);

  FUZZ_CHECK(list.Codes() == codes, "the field list is left as it was");
  if (block.pData != nullptr && !bytes.empty()) {
    FUZZ_CHECK(std::memcmp(block.pData, bytes.data(), bytes.size()) == 0,
               "the block is left as it was");
  }

  const bool whole = given != nullptr && block.pData != nullptr && block.nSize >= kBlock;
  if (!whole) {
    for (const auto& text : decoded) FUZZ_CHECK(!text, "a short or absent block sets nothing");
    return 0;
  }

  Texts expected;
  bool known[7];
  Expected(block.pData, host.Genres(), expected, known);
  bool selected[7] = {};
  for (size_t i : model::Walk(list.Get(), true)) selected[i] = true;
  for (size_t i = 0; i < 7; ++i) {
    if (selected[i]) {
      if (known[i]) FUZZ_CHECK(decoded[i] == expected[i], "a selected field decodes by the rules");
    } else {
      FUZZ_CHECK(!decoded[i], "a field the list does not select stays empty");
    }
  }

  RoundTrip(object, block, host.Genres());
  return 0;
}
