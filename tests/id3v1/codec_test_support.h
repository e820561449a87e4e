// Blocks, tags and expectations for the codec tests.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MemID3V1/TagMemory.h"
#include "support/tag_memory_fixture.h"

// The genre list the codec tests run with.
inline const char* const kCodecGenreFile =
    "[Genre]\r\ncount=300\r\n0=Blues\r\n1=Classic Rock\r\n12=Other\r\n17=Rock\r\n"
    "300=Far Away\r\n";

// A block's bytes, built up field by field.
struct BlockBytes {
  std::vector<uint8_t> bytes;

  explicit BlockBytes(size_t size = 128, uint8_t fill = 0) : bytes(size, fill) {}
  static BlockBytes Fresh() {  // what the encoder starts from without a template
    BlockBytes b;
    b.Put(0, "TAG").Set(127, 12);
    return b;
  }
  BlockBytes& Put(size_t at, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return *this;
  }
  BlockBytes& Set(size_t at, uint8_t value) {
    bytes[at] = value;
    return *this;
  }
};

// A block the host owns, holding a copy of bytes (or no data at all).
struct HostBlock {
  CMemBlock block;
  explicit HostBlock(const BlockBytes& b) {
    block.pData = new uint8_t[b.bytes.size() + 1];  // never empty, even for size 0
    if (!b.bytes.empty()) std::memcpy(block.pData, b.bytes.data(), b.bytes.size());
    block.nSize = static_cast<uint32_t>(b.bytes.size());
  }
  HostBlock() = default;  // a block without data
};

// Attribute texts by id; an id that is absent is expected empty.
using TagTexts = std::map<TagAttributeId, std::u16string>;

// A tag the host owns, filled with SetString.
struct HostTag {
  CTag tag;
  explicit HostTag(const TagTexts& texts) {
    for (const auto& [id, text] : texts) tag.GetAttribute(id)->SetString(text.c_str());
  }
  ~HostTag() { tag.ClearAttributes(); }
};

inline const TagAttributeId kAllIds[] = {
    ATTR_TITLE, ATTR_TRACK, ATTR_ARTIST, ATTR_ALBUM, ATTR_GENRE, ATTR_FILE_1150, ATTR_COMMENT,
    ATTR_1170,  ATTR_1180,  ATTR_1190,   ATTR_11A0,  ATTR_11B0,  ATTR_11C0,      ATTR_11D0,
    ATTR_11E0,  ATTR_11F0,  ATTR_YEAR,   ATTR_1210,  ATTR_1220,  ATTR_FILE_1270};

// Checks every slot of tag against the expected texts.
inline void ExpectTagTexts(CTag& tag, const TagTexts& expected) {
  for (TagAttributeId id : kAllIds) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << id);
    const auto found = expected.find(id);
    const auto actual = AttributeTextOf(tag, id);
    if (found == expected.end()) {
      EXPECT_FALSE(actual.has_value());
    } else {
      ASSERT_TRUE(actual.has_value());
      EXPECT_EQ(*actual, found->second);
    }
  }
}

inline std::vector<uint8_t> BytesOf(const CMemBlock& block) {
  return std::vector<uint8_t>(block.pData, block.pData + block.nSize);
}
