/*
 * Turns 128-byte tag blocks into text fields and back through one object that the loaded module
 * creates and later deletes. A failed load leaves m_error set and the object null; the other
 * methods use the object unchecked, so they need a successful construction first. Decoding reuses
 * one id list and one block kept in the CTagModule, so two decodes on the same instance must not
 * overlap. Results are copied into the host's own storage before the module's tag or memory block
 * is handed back to it.
 */
#include "id3v1tag/tag_module.h"

#include <cstring>
#include <memory>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/MemBlock.h"
#include "MemID3V1/Tag.h"

namespace id3v1tag {

namespace {

std::u16string CopyText(const WCHAR16* text) { return text != nullptr ? text : u""; }

// The attribute's text up to its first zero unit, within its byte length, into
// *out (nullopt when the attribute is empty), reusing its storage.
void AssignText(const TagAttribute* attribute, std::optional<std::u16string>* out) {
  if (attribute == nullptr || attribute->pData == nullptr || attribute->nLength <= 0) {
    out->reset();
    return;
  }
  // nLength counts bytes: 8 bytes give 4 units, and with a zero as the third unit the text is 2
  // units long. An odd last byte is ignored.
  const size_t units = static_cast<size_t>(attribute->nLength) / 2;
  size_t length = 0;
  char16_t unit;
  // The bound is tested before the copy, so no unit past the attribute's length is read; memcpy
  // asks no alignment of pData.
  while (length < units &&
         (std::memcpy(&unit, attribute->pData + 2 * length, sizeof unit), unit != 0)) {
    ++length;
  }
  if (!*out) out->emplace();
  std::u16string& text = **out;
  text.resize(length);
  if (length != 0) std::memcpy(&text[0], attribute->pData, length * 2);
}

// A block of the host's own, holding a copy of the 128 bytes.
std::unique_ptr<CMemBlock> HostBlock(const TagBlock& bytes) {
  auto block = std::make_unique<CMemBlock>();
  block->pData = new uint8_t[kTagSize];
  std::memcpy(block->pData, bytes.data(), kTagSize);
  block->nSize = kTagSize;
  return block;
}

}  // namespace

CTagModule::CTagModule() : m_module("MemID3V1") {
  if (!m_module.IsLoaded()) {
    m_error = "cannot load the MemID3V1 module: " + m_module.Error();
    return;
  }
  auto create = m_module.Function<PFN_NewITagMemory>(MEMID3V1_NEW_ITAG_MEMORY);
  m_pDelete = m_module.Function<PFN_DeleteITagMemory>(MEMID3V1_DELETE_ITAG_MEMORY);
  // Both functions are required before anything is created, so a non-null object implies a usable
  // m_pDelete in the destructor.
  if (create == nullptr || m_pDelete == nullptr) {
    m_error = "the MemID3V1 module exports no NewITagMemory / DeleteITagMemory";
    return;
  }
  m_pObject = create();
  if (m_pObject == nullptr) m_error = "the MemID3V1 module made no tag-memory object";
}

CTagModule::~CTagModule() {
  if (m_pObject != nullptr) m_pDelete(m_pObject);
}

std::u16string CTagModule::Name() const { return CopyText(m_pObject->GetName()); }

std::u16string CTagModule::Version() const { return CopyText(m_pObject->GetVersion()); }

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
  // Repeats HostBlock's copy on the first call; on later calls it replaces the previous tag's
  // bytes.
  std::memcpy(m_pBlock->pData, block.data(), kTagSize);
  CTag* tag = m_pObject->MemoryToTag(m_pBlock.get(), m_list.data(), 0);
  if (tag == nullptr) {
    *error = "the module could not decode the tag";
    return false;
  }
  // Has to run before ReleaseTag, as the attributes belong to the tag. An empty attribute resets
  // its entry, so a reused map keeps no text of the file before.
  for (TagAttributeId id : ids) AssignText(tag->GetAttribute(id), &(*decoded)[id]);
  m_pObject->ReleaseTag(tag);
  return true;
}

std::optional<TagBlock> CTagModule::Encode(const TagBlock* templateBlock,
                                           const std::vector<FieldValue>& values,
                                           std::string* error) const {
  // The tag is the host's own CTag; the module only reads it.
  CTag tag;
  std::vector<FieldCode> list;
  for (const FieldValue& value : values) {
    // A value without text still puts its id in the list, with its attribute left unset: this is
    // how a cleared track reaches the module.
    if (value.text) tag.GetAttribute(value.id)->SetString(value.text->c_str());
    // Keeps the caller's order, which MakeNextTag relies on for the comment and track bytes.
    list.push_back(value.id);
  }
  list.push_back(FIELDS_END);
  std::unique_ptr<CMemBlock> input;
  if (templateBlock != nullptr) input = HostBlock(*templateBlock);
  CMemBlock* output = m_pObject->TagToMemory(input.get(), &tag, list.data());
  tag.ClearAttributes();
  if (output == nullptr) {
    *error = "the module could not encode the tag";
    return std::nullopt;
  }
  std::optional<TagBlock> result;
  // A shorter block is refused, since the copy takes kTagSize bytes; of a longer one only the
  // first kTagSize count.
  if (output->pData != nullptr && output->nSize >= kTagSize) {
    result.emplace();
    std::memcpy(result->data(), output->pData, kTagSize);
  } else {
    *error = "the module produced no tag block";
  }
  // Reached with or without a usable block, so the module gets its output back either way.
  m_pObject->ReleaseMemory(output);
  return result;
}

}  // namespace id3v1tag
