/*
 * Turns tag blocks into text by attribute id, and back, through the module's object. Both
 * directions pass a field list closed by FIELDS_END and copy the result out before handing the
 * module's tag or block back for release. Decoding shares one block and one list in mutable
 * members, so even a const CTagModule must not decode on two threads at once; Encode builds its
 * own.
 */
#include "id3v1tag/tagging/tag_module.h"

#include <cstring>
#include <memory>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/MemBlock.h"
#include "MemID3V1/Tag.h"
#include "host/attribute_text.h"

namespace id3v1tag {

namespace {

// Null becomes empty text, since a std::u16string must not be built from a null pointer.
std::u16string CopyText(const WCHAR16* text) { return text != nullptr ? text : u""; }

// A block of the host's own, holding a copy of the 128 bytes.
std::unique_ptr<CMemBlock> HostBlock(const TagBlock& bytes) {
  auto block = std::make_unique<CMemBlock>();
  block->pData = new uint8_t[kTagSize];
  std::memcpy(block->pData, bytes.data(), kTagSize);
  block->nSize = kTagSize;
  return block;
}

}  // namespace

std::u16string CTagModule::Name() const { return CopyText(m_host.Object().GetName()); }

std::u16string CTagModule::Version() const { return CopyText(m_host.Object().GetVersion()); }

std::optional<DecodedTag> CTagModule::Decode(const TagBlock& block,
                                             const std::vector<TagAttributeId>& ids,
                                             std::string* error) const {
  DecodedTag decoded;
  if (!DecodeInto(block, ids, &decoded, error)) return std::nullopt;
  return decoded;
}

bool CTagModule::DecodeInto(const TagBlock& block, const std::vector<TagAttributeId>& ids,
                            DecodedTag* decoded, std::string* error) const {
  m_list.assign(ids.begin(), ids.end());
  m_list.push_back(FIELDS_END);
  // A block of the host's own; the module only reads it.
  if (!m_pBlock) m_pBlock = HostBlock(block);
  // The reused block still holds the tag of the call before, so the bytes are copied each time.
  std::memcpy(m_pBlock->pData, block.data(), kTagSize);
  CTag* tag = m_host.Object().MemoryToTag(m_pBlock.get(), m_list.data(), 0);
  if (tag == nullptr) {
    *error = "the module could not decode the tag";
    return false;
  }
  // Every id asked for gets an entry, even when its attribute is empty, so callers may use at().
  // The text must be taken before ReleaseTag.
  for (TagAttributeId id : ids) AssignAttributeText(tag->GetAttribute(id), &(*decoded)[id]);
  m_host.Object().ReleaseTag(tag);
  return true;
}

std::optional<TagBlock> CTagModule::Encode(const TagBlock* templateBlock,
                                           const std::vector<FieldValue>& values,
                                           std::string* error) const {
  // The tag is the host's own CTag; the module only reads it.
  CTag tag;
  std::vector<FieldCode> list;
  for (const FieldValue& value : values) {
    // A field without text is still listed below: the module is asked to write it but finds no
    // value set.
    if (value.text) tag.GetAttribute(value.id)->SetString(value.text->c_str());
    list.push_back(value.id);
  }
  list.push_back(FIELDS_END);
  std::unique_ptr<CMemBlock> input;
  if (templateBlock != nullptr) input = HostBlock(*templateBlock);
  CMemBlock* output = m_host.Object().TagToMemory(input.get(), &tag, list.data());
  tag.ClearAttributes();
  if (output == nullptr) {
    *error = "the module could not encode the tag";
    return std::nullopt;
  }
  std::optional<TagBlock> result;
  // A missing or short buffer leaves result empty with *error set, and the block is still released
  // below.
  if (output->pData != nullptr && output->nSize >= kTagSize) {
    result.emplace();
    std::memcpy(result->data(), output->pData, kTagSize);
  } else {
    *error = "the module produced no tag block";
  }
  m_host.Object().ReleaseMemory(output);
  return result;
}

}  // namespace id3v1tag
