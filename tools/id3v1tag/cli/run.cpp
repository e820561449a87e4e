#include "id3v1tag/cli/run.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <utility>

#include "MemID3V1/AttributeIds.h"
#include "common/utf.h"
#include "id3v1tag/tagging/code_page_choice.h"
#include "id3v1tag/tagging/folder_pages.h"
#include "id3v1tag/cli/console.h"
#include "id3v1tag/cli/dry_run.h"
#include "id3v1tag/files/file_list.h"
#include "id3v1tag/tagging/genre.h"
#include "id3v1tag/cli/genre_listing.h"
#include "id3v1tag/cli/options.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/cli/standard_streams.h"
#include "id3v1tag/tagging/change_jobs.h"
#include "id3v1tag/cli/show_tag.h"
#include "id3v1tag/tagging/tag_module.h"
#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/files/tag_read_ahead.h"
#ifdef MEMID3V1_WITH_TAGLIB
#include "id3v1tag/upgrade/id3v2_upgrade_job.h"
#endif

namespace id3v1tag {

namespace {

constexpr const char* kToolVersion = MEMID3V1_VERSION;

int UsageError(const std::string& message) {
  TellUser(message);
  WriteToStderr("Try 'id3v1tag --help' for more information.\n");
  return kExitUsage;
}

int Failure(const std::string& message) {
  TellUser(message);
  return kExitFailed;
}

// The versions, and the files of the module and of QVBase by their full
// paths, so that a user sees which copies the tool runs with.
int ShowVersion(const CTagModule& module) {
  WriteOutput(std::string("id3v1tag ") + kToolVersion + "\n");
  if (!module.IsReady()) return Failure(module.Error());
  WriteOutput("module: " + Printable(utf::Utf16ToUtf8(module.Name())) + " " +
              Printable(utf::Utf16ToUtf8(module.Version())) + "\n");
  WriteOutput("module file: " + Printable(TextOf(module.ModulePath())) + "\n");
  WriteOutput("QVBase file: " + Printable(TextOf(module.QVBasePath())) + "\n");
  return kExitOk;
}

// The plan of a write: the field values as UTF-16 (the genre resolved to its
// name), and the --copy-from tag. Returns an exit status, kExitOk to go on.
int MakePlan(const CTagModule& module, const Options& options, WritePlan* plan) {
  for (const FieldName& field : AllFields()) {
    const auto given = options.values.find(field.id);
    if (given == options.values.end()) continue;
    FieldValue value{field.id, std::u16string()};
    if (field.id == ATTR_GENRE && given->second.empty()) {
      value.text.reset();  // no genre: byte 255
    } else if (field.id == ATTR_GENRE) {
      std::string message;
      if (!GenreListReadable(&message)) return Failure(message + "; no genre can be written");
      const GenreResult genre = ResolveGenre(module, given->second, &*value.text, &message);
      if (genre == GenreResult::kNotWritable) return UsageError(message);
      if (genre == GenreResult::kModuleFailed) return Failure(message);
    } else if (field.id == ATTR_TRACK && (given->second.empty() || given->second == "0")) {
      value.text.reset();  // track 0 is no track: the attribute is left missing
    } else {
      *value.text = utf::Utf8ToUtf16(given->second);  // checked when parsed
    }
    plan->values.push_back(std::move(value));
  }
  if (options.copyFrom) {
    FileTag source;
    std::string reason;
    if (!ReadFileTag(PathOf(*options.copyFrom), &source, &reason)) {
      return Failure(*options.copyFrom + ": " + reason);
    }
    if (!source.bHasTag) return Failure(*options.copyFrom + ": no ID3v1 tag to copy");
    plan->source = source.block;
  }
  return kExitOk;
}

int ToId3v2(const CTagModule& module, const Options& options, const std::vector<FileItem>& items,
            CCodePageChoice* codePages, CReporter* reporter) {
#ifdef MEMID3V1_WITH_TAGLIB
  UpgradeSettings settings;
  if (options.nId3v2Version != 0) settings.nVersion = options.nId3v2Version;
  settings.bOverwrite = options.bOverwrite;
  settings.bDryRun = options.bDryRun;
  settings.bJson = options.bJson;
  settings.bPreserveTimes = options.bPreserveTimes;
  return UpgradeFiles(module, codePages, items, settings, reporter);
#else
  (void)module, (void)options, (void)items, (void)codePages, (void)reporter;
  return Failure("--to-id3v2 needs a build of id3v1tag with TagLib; this one has none "
                 "(TagLib is not built for Windows)");
#endif
}

// The fields to show, in their order: those asked for, or all seven.
std::vector<TagAttributeId> ShownIds(const Options& options) {
  std::vector<TagAttributeId> ids;
  for (const FieldName* field : options.showFields) ids.push_back(field->id);
  if (ids.empty()) {
    for (const FieldName& field : AllFields()) ids.push_back(field.id);
  }
  return ids;
}

// The files to show in their order. auto-dir: a folder's code page comes
// from all of its tags, so its files are held until the last of them is
// read, and a look-ahead of files more, so that the pages of the folders
// after it are detected (CFolderPages) while it is shown. One name walked
// with -r is walked depth first: once a file comes that is outside a folder,
// no file of that folder is left to come, and its files are shown while the
// rest are read. Otherwise every file is read before the first is shown.
class CShowQueue {
 public:
  CShowQueue(const Options& options, CCodePageChoice* codePages)
      : m_reads(options.files, options.bRecursive, *codePages) {
    if (codePages->NeedsFolders()) {
      m_pPages = std::make_unique<CFolderPages>(codePages->KeptCodePage(),
                                                options.bRecursive && options.files.size() == 1);
    }
  }

  size_t KnownCount() const { return m_reads.KnownCount(); }

  bool Next(std::string* name, ShowRead* read, CCodePageChoice::Ahead* ahead) {
    if (!m_pPages) return m_reads.Next(name, read, ahead);
    while (m_bReadsLeft && (m_held.size() < kLookAhead ||
                            !CFolderPages::IsComplete(*m_held.front().pFolder))) {
      Held file;
      if (!m_reads.Next(&file.name, &file.read, &file.ahead)) {
        m_bReadsLeft = false;
        m_pPages->CompleteAll();
        break;
      }
      file.pFolder = m_pPages->Add(file.ahead.folder, std::move(file.ahead.fields));
      m_held.push_back(std::move(file));
    }
    if (m_held.empty()) return false;
    Held& front = m_held.front();
    *name = std::move(front.name);
    *read = std::move(front.read);
    *ahead = std::move(front.ahead);
    ahead->detection = m_pPages->PageOf(front.pFolder.get());
    m_held.pop_front();
    return true;
  }

 private:
  // Files held beyond the first one's complete folder at most.
  static constexpr size_t kLookAhead = 256;
  struct Held {
    std::string name;
    ShowRead read;
    CCodePageChoice::Ahead ahead;
    std::shared_ptr<CFolderPages::Folder> pFolder;
  };
  CTagReadAhead m_reads;
  std::unique_ptr<CFolderPages> m_pPages;  // auto-dir
  bool m_bReadsLeft = true;
  std::deque<Held> m_held;
};

int ShowFiles(const CTagModule& module, const Options& options, CCodePageChoice* codePages,
              COutput* output) {
  const std::vector<TagAttributeId> ids = ShownIds(options);
  CShowQueue files(options, codePages);
  CReporter reporter(files.KnownCount(), options.bQuiet, IsTerminal(stderr));
  CGenreNames genres(module);
  std::string message;
  if (std::find(ids.begin(), ids.end(), ATTR_GENRE) != ids.end() &&
      !genres.ListReadable(&message)) {
    reporter.Warning(message, "genres are shown by number, without names");
  }
  DecodedTag decoded;
  std::string name;
  ShowRead read;
  CCodePageChoice::Ahead ahead;
  // Output that cannot be written ends the run (told by RunTool).
  while (OutputError().empty() && files.Next(&name, &read, &ahead)) {
    if (codePages->IsTold() && read.bRead && read.tag.bHasTag) {
      output->SetCodePage(codePages->UseAhead(ahead));
    }
    const JobResult result =
        ShowTag(module, &genres, name, read, ids, &decoded, output, &reporter);
    reporter.FileDone(result.bRead, result.bChanged, result.bFailed);
  }
  reporter.Finish();
  return reporter.Failed() == 0 ? kExitOk : kExitFailed;
}

// Writes the plan into each file, removes the tags (plan null) or copies them
// into ID3v2 tags; with --dry-run shows what would be written instead.
int ChangeFiles(const CTagModule& module, const Options& options, CCodePageChoice* codePages,
                WritePlan* plan, COutput* output) {
  const std::vector<FileItem> items = ExpandFiles(options.files, options.bRecursive);
  CReporter reporter(items.size(), options.bQuiet, IsTerminal(stderr));
  if (options.bDryRun) reporter.CountPlannedChanges();
  if (options.mode == Mode::kToId3v2) return ToId3v2(module, options, items, codePages, &reporter);
  if (plan != nullptr) {
    if (codePages->IsTold()) plan->pCodePages = codePages;
    plan->bPreserveTimes = options.bPreserveTimes;
  }
  CFilesMet met;  // each file once, its times as before this read
  if (codePages->NeedsFolders()) codePages->AddFolders(items, &met);
  const std::vector<TagAttributeId> ids = ShownIds(options);
  CGenreNames genres(module);
  CDurableChanges durable;
  for (const FileItem& item : items) {
    if (!OutputError().empty()) break;  // a dry run's output cannot be written
    JobResult result;
    if (!item.error.empty()) {
      reporter.Error(TextOf(item.path), item.error);
      output->Failure(TextOf(item.path), item.error);
      result.bFailed = true;
    } else if (options.bDryRun) {
      result = ShowPlannedTag(module, &genres, item.path, plan, ids, &met, output, &reporter);
    } else if (plan != nullptr) {
      result = WriteFile(module, item.path, *plan, &met, &durable, &reporter);
    } else {
      result = RemoveTag(item.path, options.bPreserveTimes, &met, &durable, &reporter);
    }
    reporter.FileDone(result.bRead, result.bChanged, result.bFailed);
  }
  // Exit status 0 only once every change is on disk.
  std::filesystem::path where;
  std::string error;
  const bool onDisk = durable.Commit(&where, &error);
  if (!onDisk) {
    reporter.Error(TextOf(where), "cannot flush the changes on its file system to disk: " + error);
  }
  reporter.Finish();
  return reporter.Failed() == 0 && onDisk ? kExitOk : kExitFailed;
}

// "-?" (and "/?" on Windows) before "--" is --help.
void MapHelpAliases(std::vector<std::string>* arguments) {
  for (std::string& argument : *arguments) {
    if (argument == "--") break;
    if (IsHelpAlias(argument)) argument = "--help";
  }
}

int Run(std::vector<std::string> arguments) {
  MapHelpAliases(&arguments);
  Options options;
  std::string error;
  if (!ParseOptions(std::move(arguments), &options, &error)) return UsageError(error);
  if (options.bHelp) {
    WriteOutput(HelpText());
    return kExitOk;
  }
  CCodePageChoice codePages(options.codePage);  // loads QVBase before the module
  const CTagModule module;
  if (options.bVersion) return ShowVersion(module);
  if (!module.IsReady()) return Failure(module.Error());
  if (options.bListGenres) return ListGenres(module, options.bJson);
  if (!codePages.Start(&error)) return UsageError(error);

  for (const auto& [id, warning] : options.warnings) {
    TellUser("warning: " + warning);
  }
  COutput output(options.bJson, options.showFields);
  if (options.mode == Mode::kShow) return ShowFiles(module, options, &codePages, &output);
  WritePlan plan;
  if (options.mode == Mode::kWrite) {
    const int status = MakePlan(module, options, &plan);
    if (status != kExitOk) return status;
  }
  return ChangeFiles(module, options, &codePages,
                     options.mode == Mode::kWrite ? &plan : nullptr, &output);
}

}  // namespace

int RunTool(std::vector<std::string> arguments) {
  int status = kExitOk;
  try {
    status = Run(std::move(arguments));
  } catch (const std::exception& failure) {
    status = Failure(std::string("stopped: ") + failure.what());
  }
  if (!FlushOutput()) status = std::max(status, Failure("write error: " + OutputError()));
  // A message that could not be written fails the run too, told to nobody.
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) status = std::max(status, kExitFailed);
  return status;
}

}  // namespace id3v1tag
