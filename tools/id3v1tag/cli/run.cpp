#include "id3v1tag/cli/run.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <utility>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/tagging/code_page_choice.h"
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
#include "id3v1tag/utf.h"
#ifdef MEMID3V1_WITH_TAGLIB
#include "id3v1tag/upgrade/id3v2_upgrade_job.h"
#endif

namespace id3v1tag {

namespace {

constexpr const char* kToolVersion = MEMID3V1_VERSION;

int UsageError(const std::string& message) {
  TellUser(message);
  std::fputs("Try 'id3v1tag --help' for more information.\n", stderr);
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
  WriteOutput("module: " + Printable(Utf16ToUtf8(module.Name())) + " " +
              Printable(Utf16ToUtf8(module.Version())) + "\n");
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
    if (field.id == ATTR_GENRE) {
      std::string message;
      if (!GenreListReadable(&message)) return Failure(message + "; no genre can be written");
      const GenreResult genre = ResolveGenre(module, given->second, &*value.text, &message);
      if (genre == GenreResult::kNotWritable) return UsageError(message);
      if (genre == GenreResult::kModuleFailed) return Failure(message);
    } else if (field.id == ATTR_TRACK && (given->second.empty() || given->second == "0")) {
      value.text.reset();  // track 0 is no track: the attribute is left missing
    } else {
      Utf8ToUtf16(given->second, &*value.text);  // checked when parsed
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

int Run(std::vector<std::string> arguments) {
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
  WritePlan plan;
  if (options.mode == Mode::kWrite) {
    const int status = MakePlan(module, options, &plan);
    if (status != kExitOk) return status;
  }
  std::vector<TagAttributeId> ids;
  COutput output(options.bJson, options.showFields);
  for (const FieldName* field : options.showFields) ids.push_back(field->id);
  if (ids.empty()) {
    for (const FieldName& field : AllFields()) ids.push_back(field.id);
  }

  if (options.mode == Mode::kShow) {
    CTagReadAhead reads(options.files, options.bRecursive);
    CReporter reporter(reads.KnownCount(), options.bQuiet, IsTerminal(stderr));
    std::string genres;
    if (std::find(ids.begin(), ids.end(), ATTR_GENRE) != ids.end() && !GenreListReadable(&genres)) {
      reporter.Warning(genres, "every genre shows as \"Other\"");
    }
    // auto-dir: a folder's code page comes from all of its tags, so its files
    // are held until the last of them is read. One name walked with -r is
    // walked depth first: once a file comes that is outside a folder, no file
    // of that folder is left to come, and its files are shown while the rest
    // are read. Otherwise every file is read before the first is shown.
    const bool walkedOnce = options.bRecursive && options.files.size() == 1;
    struct Held {
      std::string name;
      ShowRead read;
      CCodePageChoice::FolderName folder;
    };
    std::deque<Held> held;
    bool readsLeft = true;
    DecodedTag decoded;
    std::string name;
    ShowRead read;
    auto next = [&] {
      if (!codePages.NeedsFolders()) return reads.Next(&name, &read);
      while (readsLeft && (held.empty() || !walkedOnce ||
                           CCodePageChoice::Holds(held.front().folder, held.back().folder))) {
        Held file;
        if (!reads.Next(&file.name, &file.read)) {
          readsLeft = false;
          break;
        }
        file.folder = codePages.AddToFolder(module, PathOf(file.name),
                                            file.read.bRead ? file.read.tag : FileTag{});
        held.push_back(std::move(file));
      }
      if (held.empty()) return false;
      name = std::move(held.front().name);
      read = std::move(held.front().read);
      held.pop_front();
      return true;
    };
    // Output that cannot be written ends the run (told by RunTool).
    while (OutputError().empty() && next()) {
      if (codePages.IsTold() && read.bRead && read.tag.bHasTag) {
        output.SetCodePage(codePages.Use(module, PathOf(name), read.tag));
      }
      const JobResult result = ShowTag(module, name, read, ids, &decoded, &output, &reporter);
      reporter.FileDone(result.bRead, result.bChanged, result.bFailed);
    }
    reporter.Finish();
    return reporter.Failed() == 0 ? kExitOk : kExitFailed;
  }

  const std::vector<FileItem> items = ExpandFiles(options.files, options.bRecursive);
  CReporter reporter(items.size(), options.bQuiet, IsTerminal(stderr));
  if (options.bDryRun) reporter.CountPlannedChanges();
  if (options.mode == Mode::kToId3v2) return ToId3v2(module, options, items, &codePages, &reporter);
  if (codePages.IsTold()) plan.pCodePages = &codePages;
  plan.bPreserveTimes = options.bPreserveTimes;
  CFilesMet met;  // each file once, its times as before this read
  for (const FileItem& item : items) {
    FileTag tag;
    std::string ignored;  // a file that cannot be read fails when its turn comes
    if (codePages.NeedsFolders() && item.error.empty() &&
        ReadFileTag(item.path, &tag, &ignored, &met)) {
      codePages.AddToFolder(module, item.path, tag);
    }
  }
  CDurableChanges durable;
  for (const FileItem& item : items) {
    if (!OutputError().empty()) break;  // a dry run's output cannot be written
    JobResult result;
    const WritePlan* planned = options.mode == Mode::kWrite ? &plan : nullptr;
    if (!item.error.empty()) {
      reporter.Error(TextOf(item.path), item.error);
      output.Failure(TextOf(item.path), item.error);
      result.bFailed = true;
    } else if (options.bDryRun) {
      result = ShowPlannedTag(module, item.path, planned, ids, &met, &output, &reporter);
    } else if (planned != nullptr) {
      result = WriteFile(module, item.path, plan, &met, &durable, &reporter);
    } else {
      result = RemoveTag(item.path, options.bPreserveTimes, &met, &durable, &reporter);
    }
    reporter.FileDone(result.bRead, result.bChanged, result.bFailed);
  }
  // Exit status 0 only once every change is on disk.
  std::filesystem::path where;
  const bool onDisk = durable.Commit(&where, &error);
  if (!onDisk) {
    reporter.Error(TextOf(where), "cannot flush the changes on its file system to disk: " + error);
  }
  reporter.Finish();
  return reporter.Failed() == 0 && onDisk ? kExitOk : kExitFailed;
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
