#include "id3v1tag/tagging/code_page_choice.h"

#include <memory>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/tagging/block_fields.h"

namespace id3v1tag {

namespace {

using code_page_detect::TagFields;

// The text fields, whose code page is to be found.
const std::vector<TagAttributeId> kTextFields = {ATTR_TITLE, ATTR_ARTIST, ATTR_ALBUM, ATTR_YEAR,
                                                 ATTR_COMMENT};

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return std::filesystem::absolute(file).lexically_normal().parent_path();
}

}  // namespace

CCodePageChoice::CCodePageChoice(const CodePageOption& option) : m_option(option) {
  if (!IsTold()) return;
  m_pQVBase = std::make_unique<CLoadedModule>("QVBase");
  if (!m_pQVBase->IsLoaded()) return;
  m_pSet = m_pQVBase->Function<bool (*)(uint32_t)>("_Z17mfSetAnsiCodePagej");
  m_pGet = m_pQVBase->Function<uint32_t (*)()>("_Z17mfGetAnsiCodePagev");
}

bool CCodePageChoice::Start(std::string* error) {
  if (!IsTold()) return true;
  if (!m_pQVBase->IsLoaded()) {
    *error = "cannot load QVBase for --code-page: " + m_pQVBase->Error();
    return false;
  }
  if (m_pSet == nullptr || m_pGet == nullptr) {
    *error = "QVBase exports no mfSetAnsiCodePage / mfGetAnsiCodePage for --code-page";
    return false;
  }
  if (m_option.kind == CodePageOption::Kind::kGiven && !m_pSet(m_option.uCodePage)) {
    *error = "code page " + std::to_string(m_option.uCodePage) +
             " is not one the text conversions support";
    return false;
  }
  return true;
}

uint32_t CCodePageChoice::Set(uint32_t codePage) {
  // Detected pages are all supported; plain ASCII is read in the system's.
  m_pSet(codePage == code_page_detect::kPlainAscii ? 0 : codePage);
  return m_pGet();
}

TagFields CCodePageChoice::FieldsOf(const FileTag& tag) {
  TagFields fields;
  if (!tag.bHasTag) return fields;
  for (TagAttributeId id : kTextFields) fields.push_back(TextBytes(id, tag.block));
  return fields;
}

void CCodePageChoice::AddToFolder(const std::filesystem::path& file, const FileTag& tag) {
  std::vector<TagFields>& tags = m_folderTags[FolderOf(file)];
  if (tag.bHasTag) tags.push_back(FieldsOf(tag));
}

uint32_t CCodePageChoice::Use(const std::filesystem::path& file, const FileTag& tag) {
  switch (m_option.kind) {
    case CodePageOption::Kind::kSystem:
      return 0;
    case CodePageOption::Kind::kGiven:
      return m_pGet();
    case CodePageOption::Kind::kPerTag: {
      const TagFields fields = FieldsOf(tag);
      return Set(fields.empty() ? code_page_detect::kPlainAscii
                                : code_page_detect::DetectTag(fields));
    }
    case CodePageOption::Kind::kPerFolder:
      break;
  }
  const std::filesystem::path folder = FolderOf(file);
  auto found = m_folderPages.find(folder);
  if (found == m_folderPages.end()) {
    const std::vector<TagFields>& tags = m_folderTags[folder];
    const uint32_t page =
        tags.empty() ? code_page_detect::kPlainAscii : code_page_detect::DetectFolder(tags);
    found = m_folderPages.emplace(folder, page).first;
    m_folderTags.erase(folder);
  }
  return Set(found->second);
}

}  // namespace id3v1tag
