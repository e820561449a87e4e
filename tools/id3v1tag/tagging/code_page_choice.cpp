/*
 * Decides what code page 0 stands for before the module converts a tag's text, and returns that
 * page with whether detection was sure of it. Start checks what the constructor loaded and records
 * the page to fall back on; Use or UseAhead then runs for each tag. Set changes a process-wide
 * setting and unguarded members, so it belongs on one thread, while WorkAhead writes only to its
 * arguments.
 */
#include "id3v1tag/tagging/code_page_choice.h"

#include <memory>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/files/path_text.h"
#include "id3v1tag/tagging/block_fields.h"
#include "id3v1tag/tagging/folder_pages.h"

namespace id3v1tag {

namespace {

using code_page_detect::TagFields;

// The text fields, whose code page is to be found.
const std::vector<TagAttributeId> kTextFields = {ATTR_TITLE, ATTR_ARTIST, ATTR_ALBUM, ATTR_YEAR,
                                                 ATTR_COMMENT};

constexpr code_page_detect::Detection kPlain = {code_page_detect::kPlainAscii, true};

// Threads that make the candidates' conversion tables.
constexpr size_t kPreparingThreads = 4;

}  // namespace

CCodePageChoice::CCodePageChoice(const CodePageOption& option) : m_option(option) {
  if (!IsTold()) return;
  m_pQVBase = std::make_unique<CLoadedModule>("QVBase");
  if (!m_pQVBase->IsLoaded()) return;
  // These are Itanium C++ manglings, where j is one unsigned int and v no parameters, so the
  // pointer types have to match them.
  m_pSet = m_pQVBase->Function<bool (*)(uint32_t)>("_Z17mfSetAnsiCodePagej");
  m_pGet = m_pQVBase->Function<uint32_t (*)()>("_Z17mfGetAnsiCodePagev");
}

// Destroying a std::thread that is still joinable ends the process, so this waits for the tables.
CCodePageChoice::~CCodePageChoice() {
  for (std::thread& thread : m_prepare) thread.join();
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
  // Read before detection first sets a page, so it is the one the user has without the option;
  // with a page given it is read after the set above.
  m_uKept = m_pGet();
  if (m_option.kind != CodePageOption::Kind::kGiven) {
    // The detector's tables are made while the files are listed and read:
    // the candidates' conversion tables, most of the work, on a few threads
    // (each a multi-byte page, the costliest, and three single-byte ones),
    // the rest on one more, which waits for a table still being made.
    const std::vector<uint32_t>& pages = code_page_detect::CandidateCodePages();
    // Thread first takes every fourth page from its own index on: thread 1 makes pages 1, 5, 9 and
    // so on.
    for (size_t first = 0; first < kPreparingThreads; ++first) {
      m_prepare.emplace_back([&pages, first] {
        for (size_t i = first; i < pages.size(); i += kPreparingThreads) {
          code_page_detect::PreparePage(pages[i]);
        }
      });
    }
    m_prepare.emplace_back(code_page_detect::Prepare);
  }
  return true;
}

TagCodePage CCodePageChoice::Set(code_page_detect::Detection detection) {
  // Detected pages are all supported; plain ASCII is read in the system's.
  const uint32_t page = detection.uCodePage == code_page_detect::kPlainAscii ? 0 : detection.uCodePage;
  // m_lastSet starts empty, so the first call goes through even for page 0. Ten tags in a row
  // detected as 1251 cost one set and one get.
  if (m_lastSet != page) {
    m_pSet(page);
    m_lastSet = page;
    m_uLastGot = m_pGet();
  }
  return {m_uLastGot, detection.bDetected};
}

const CCodePageChoice::FolderName& CCodePageChoice::FolderOf(const std::filesystem::path& file,
                                                             FolderCache* cache) {
  const FolderName& whole = file.native();
  const size_t cut = file.has_parent_path() ? file.parent_path().native().size() : 0;
  // An empty folder marks a new cache; without that test a bare "x.mp3", whose cut is 0, would
  // match the empty parent. The reference returned points into the cache and changes with the next
  // folder.
  if (cache->folder.empty() || cut != cache->parent.size() ||
      whole.compare(0, cut, cache->parent) != 0) {
    cache->parent.assign(whole, 0, cut);
    cache->folder = std::filesystem::absolute(file).lexically_normal().parent_path().native();
    cache->pEntry = nullptr;
  }
  return cache->folder;
}

bool CCodePageChoice::Holds(const FolderName& folder, const FolderName& inner) {
  if (inner.compare(0, folder.size(), folder) != 0) return false;
  // From here on inner is the longer one. For "/" and "/music" the character looked at is 'm', and
  // the root's own separator decides.
  if (inner.size() == folder.size()) return true;
  const auto isSeparator = [](auto c) {
    return c == '/' || c == std::filesystem::path::preferred_separator;
  };
  // "/music" holds "/music/a", not "/musical"; a root ("/", "C:\\") ends in its separator.
  return isSeparator(inner[folder.size()]) || (!folder.empty() && isSeparator(folder.back()));
}

// An empty list means no tag; a tag with blank text still gives five empty strings, and callers
// tell the two apart by that.
TagFields CCodePageChoice::FieldsOf(const FileTag& tag) {
  TagFields fields;
  if (!tag.bHasTag) return fields;
  for (TagAttributeId id : kTextFields) fields.push_back(TextBytes(id, tag.block));
  return fields;
}

void CCodePageChoice::AddFolders(const std::vector<FileItem>& items, CFilesMet* met) {
  // Items may return to a folder later, so false keeps every folder open until CompleteAll. Start
  // must have run, as m_uKept goes in here.
  m_pFolders = std::make_unique<CFolderPages>(m_uKept, false);
  FolderCache adding;
  for (const FileItem& item : items) {
    FileTag tag;
    std::string ignored;
    if (item.error.empty() && ReadFileTag(item.path, &tag, &ignored, met)) {
      m_pFolders->Add(FolderOf(item.path, &adding), FieldsOf(tag));
    }
  }
  m_pFolders->CompleteAll();
  // pEntry could still point into the CFolderPages replaced above.
  m_using = FolderCache();
}

code_page_detect::Detection CCodePageChoice::FolderPage(const std::vector<TagFields>& tags,
                                                        uint32_t keptCodePage) {
  return tags.empty() ? kPlain : code_page_detect::DetectFolderOrKeep(tags, keptCodePage);
}

bool CCodePageChoice::WorksAhead() const {
  return m_option.kind == CodePageOption::Kind::kPerTag ||
         m_option.kind == CodePageOption::Kind::kPerFolder;
}

void CCodePageChoice::WorkAhead(const std::string& name, const FileTag& tag, FolderCache* cache,
                                Ahead* ahead) const {
  // For auto-dir the detection is left as it was, since one tag cannot settle a folder's page.
  if (m_option.kind == CodePageOption::Kind::kPerFolder) {
    ahead->folder = FolderOf(PathOf(name), cache);
    ahead->fields = FieldsOf(tag);
  } else if (m_option.kind == CodePageOption::Kind::kPerTag) {
    ahead->detection = TagPage(tag);
  }
}

// Null tells the caller to detect. Start has already set a page given, so it is only read back.
std::optional<TagCodePage> CCodePageChoice::Undetected() const {
  switch (m_option.kind) {
    case CodePageOption::Kind::kSystem:
      return TagCodePage{};
    case CodePageOption::Kind::kGiven:
      return TagCodePage{m_pGet(), true};
    case CodePageOption::Kind::kPerTag:
    case CodePageOption::Kind::kPerFolder:
      break;
  }
  return std::nullopt;
}

TagCodePage CCodePageChoice::UseAhead(const Ahead& ahead) {
  if (const std::optional<TagCodePage> page = Undetected()) return *page;
  return Set(ahead.detection);
}

code_page_detect::Detection CCodePageChoice::TagPage(const FileTag& tag) const {
  const TagFields fields = FieldsOf(tag);
  return fields.empty() ? kPlain : code_page_detect::DetectTagOrKeep(fields, m_uKept);
}

TagCodePage CCodePageChoice::Use(const std::filesystem::path& file, const FileTag& tag) {
  if (const std::optional<TagCodePage> page = Undetected()) return *page;
  if (m_option.kind == CodePageOption::Kind::kPerTag) return Set(TagPage(tag));
  // auto-dir: the page of the file's folder; a folder none of whose files
  // AddFolders read has no tags, and is plain ASCII.
  if (m_pFolders == nullptr) return Set(kPlain);
  const FolderName& folder = FolderOf(file, &m_using);
  if (m_using.pEntry == nullptr) m_using.pEntry = m_pFolders->Find(folder);
  // The header only forward-declares CFolderPages and so cannot name its nested Folder, which is
  // why the entry travels as void*.
  auto* entry = static_cast<CFolderPages::Folder*>(m_using.pEntry);
  return Set(entry != nullptr ? m_pFolders->PageOf(entry) : kPlain);
}

}  // namespace id3v1tag
