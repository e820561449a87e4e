// The code page the tool reads and writes tag text in, as --code-page says:
// the system's, one given, or one detected per tag or per folder
// (code_page_detect). The module converts with code page 0; the tool sets
// what code page 0 stands for through QVBase's process-wide setting, in the
// QVBase the module uses: the one this object loads from the tool's folder
// before the module is loaded, which the module's own reference then finds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "code_page_detect/code_page_detect.h"
#include "host/module_loader.h"
#include "id3v1tag/tagging/code_page_option.h"
#include "id3v1tag/files/file_change.h"
#include "id3v1tag/files/file_list.h"

namespace id3v1tag {

class CFolderPages;

class CCodePageChoice {
 public:
  // Loads QVBase unless the option is the system's code page. Make this
  // object before the module.
  explicit CCodePageChoice(const CodePageOption& option);
  ~CCodePageChoice();
  CCodePageChoice(const CCodePageChoice&) = delete;
  CCodePageChoice& operator=(const CCodePageChoice&) = delete;

  // Sets a code page given. False with a message when QVBase is missing or
  // its conversions do not support the page.
  bool Start(std::string* error);
  // Whether the output says which code page each tag was read in (the
  // option was given).
  bool IsTold() const { return m_option.kind != CodePageOption::Kind::kSystem; }
  // auto-dir: the changes call AddFolders before the first Use.
  bool NeedsFolders() const { return m_option.kind == CodePageOption::Kind::kPerFolder; }
  // A folder's name, absolute and normal.
  using FolderName = std::filesystem::path::string_type;
  // auto-dir, before the first Use: reads the tag of every item that has not
  // failed (met, when given, notes each file) and adds it to its folder's; a
  // file that cannot be read is left out, to fail when its turn comes.
  void AddFolders(const std::vector<FileItem>& items, CFilesMet* met = nullptr);
  // Whether inner is folder or lies inside it.
  static bool Holds(const FolderName& folder, const FolderName& inner);

  // Sets code page 0 for the text of this file's tag and returns the page:
  // the one given, or the one detected for the tag (auto) or for its folder
  // (auto-dir, over the tags AddFolders read); for text of plain ASCII,
  // which every candidate reads alike, and for a file or folder without
  // tags, the system's code page. Where no
  // reading is clearly ahead, the page code page 0 stood for before (the
  // system's), with bDetected false. Without the option nothing is set and 0
  // is returned.
  TagCodePage Use(const std::filesystem::path& file, const FileTag& tag);

  // The file's folder, made again only when the folder changes (the files
  // of a folder come one after another); pEntry (what Use found for the
  // folder) is reset then. Each thread and each pass through the files keeps
  // one of these.
  struct FolderCache {
    FolderName parent;  // the last file's parent as given
    FolderName folder;  // and its folder
    void* pEntry = nullptr;
  };
  // What Use needs of a file that needs neither QVBase nor anything shared,
  // worked out ahead on any thread (the read-ahead's): auto: the page
  // detected for the tag; auto-dir: the file's folder and its tag's text
  // fields (none without a tag), whose folder's page CFolderPages detects.
  struct Ahead {
    FolderName folder;
    code_page_detect::TagFields fields;
    code_page_detect::Detection detection{};
  };
  // Whether WorkAhead has anything to do (auto, auto-dir).
  bool WorksAhead() const;
  // tag: the file's (none when it was not read). Safe on any thread once Start is done.
  void WorkAhead(const std::string& name, const FileTag& tag, FolderCache* cache,
                 Ahead* ahead) const;
  // Use with the work done ahead: sets code page 0 for the tag's text and
  // returns the page: the one given, or ahead.detection's (auto-dir: the
  // folder's, filled in by the caller).
  TagCodePage UseAhead(const Ahead& ahead);
  // auto, auto-dir: what code page 0 stood for when the run started.
  uint32_t KeptCodePage() const { return m_uKept; }
  // A folder's page over its tags: plain ASCII for a folder without tags.
  static code_page_detect::Detection FolderPage(const std::vector<code_page_detect::TagFields>& tags,
                                                uint32_t keptCodePage);

 private:
  // The bytes of the tag's text fields, by the block's layout.
  static code_page_detect::TagFields FieldsOf(const FileTag& tag);
  // auto: the tag's page; plain ASCII for none.
  code_page_detect::Detection TagPage(const FileTag& tag) const;
  TagCodePage Set(code_page_detect::Detection detection);
  // The page when nothing is detected: none (the system's), or the one given.
  std::optional<TagCodePage> Undetected() const;
  static const FolderName& FolderOf(const std::filesystem::path& file, FolderCache* cache);

  CodePageOption m_option;
  std::unique_ptr<CLoadedModule> m_pQVBase;
  bool (*m_pSet)(uint32_t) = nullptr;
  uint32_t (*m_pGet)() = nullptr;
  // auto, auto-dir: what code page 0 stood for when the run started.
  uint32_t m_uKept = 0;
  // The page last set and what code page 0 stood for after it: setting the
  // same page again is left out.
  std::optional<uint32_t> m_lastSet;
  uint32_t m_uLastGot = 0;
  // auto-dir, for Use: the folders AddFolders gathered, and the last file's.
  std::unique_ptr<CFolderPages> m_pFolders;
  FolderCache m_using;  // pEntry: the folder's entry in m_pFolders
  std::vector<std::thread> m_prepare;  // auto, auto-dir: Prepare, from Start on
};

}  // namespace id3v1tag
