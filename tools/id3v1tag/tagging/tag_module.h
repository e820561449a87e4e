// The MemID3V1 module, loaded at run time from the tool's folder and driven
// through its tag-memory object as the host drives it. Every tag and block the
// module hands out is released through the module.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/tag_block.h"
#include "host/tag_memory_host.h"

namespace id3v1tag {

// Decoded attributes by id; nullopt for an attribute the module left empty.
using DecodedTag = std::map<TagAttributeId, std::optional<std::u16string>>;

// A value to encode; nullopt leaves the attribute missing.
struct FieldValue {
  TagAttributeId id;
  std::optional<std::u16string> text;
};

class CTagModule {
 public:
  CTagModule() = default;
  CTagModule(const CTagModule&) = delete;
  CTagModule& operator=(const CTagModule&) = delete;

  // False with the reason in Error() when the module or its factory is missing.
  bool IsReady() const { return m_host.IsReady(); }
  const std::string& Error() const { return m_host.Error(); }

  // The files loaded, by their full paths (when ready).
  const std::filesystem::path& ModulePath() const { return m_host.ModulePath(); }
  const std::filesystem::path& QVBasePath() const { return m_host.QVBasePath(); }

  std::u16string Name() const;
  std::u16string Version() const;

  // Decodes the block's fields named by ids (in that order). Null when the
  // module fails; reason in *error.
  std::optional<DecodedTag> Decode(const TagBlock& block, const std::vector<TagAttributeId>& ids,
                                   std::string* error) const;

  // The same into *decoded, whose entries for ids are overwritten in place
  // (their storage is reused, so decoding many tags allocates little).
  // False when the module fails; reason in *error. Not for several threads.
  bool DecodeInto(const TagBlock& block, const std::vector<TagAttributeId>& ids,
                  DecodedTag* decoded, std::string* error) const;

  // Encodes values (in that order, only those fields) over the template, or
  // over a fresh block when there is none.
  std::optional<TagBlock> Encode(const TagBlock* templateBlock,
                                 const std::vector<FieldValue>& values, std::string* error) const;

 private:
  CTagMemoryHost m_host;
  // The block and the field list handed to the module, reused by DecodeInto.
  mutable std::unique_ptr<CMemBlock> m_pBlock;
  mutable std::vector<FieldCode> m_list;
};

}  // namespace id3v1tag
