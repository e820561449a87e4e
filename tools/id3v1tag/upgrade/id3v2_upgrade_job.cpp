#include "id3v1tag/upgrade/id3v2_upgrade_job.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "MemID3V1/AttributeIds.h"
#include "common/utf.h"
#include "id3v1tag/cli/json_lines.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/cli/run.h"
#include "id3v1tag/cli/standard_streams.h"
#include "id3v1tag/files/file_change.h"
#include "id3v1tag/files/file_replace.h"
#include "id3v1tag/files/tag_tail.h"
#include "id3v1tag/tagging/block_fields.h"
#include "id3v1tag/upgrade/id3v2_frames.h"

namespace id3v1tag {

namespace {

// Copies staged before they are synced and put in place: each holds a
// descriptor, so a batch stays well below the usual limit of 1,024.
constexpr size_t kBatchFiles = 512;

struct FieldSource {
  TagAttributeId id;
  const char* pFrameId;
};

constexpr FieldSource kSources[] = {
    {ATTR_TITLE, "TIT2"},   {ATTR_ARTIST, "TPE1"}, {ATTR_ALBUM, "TALB"}, {ATTR_YEAR, "TDRC"},
    {ATTR_COMMENT, "COMM"}, {ATTR_TRACK, "TRCK"},  {ATTR_GENRE, "TCON"},
};

// The fields of the tag as the tool shows them, decoded by the module.
bool FieldsOf(const CTagModule& module, const TagBlock& block, std::vector<Id3v1Field>* fields,
              std::string* reason) {
  std::vector<TagAttributeId> ids;
  for (const FieldSource& source : kSources) ids.push_back(source.id);
  const std::optional<DecodedTag> decoded = module.Decode(block, ids, reason);
  if (!decoded) return false;
  const bool hasTrack = id3v1::HasTrack(block.data());
  fields->clear();
  for (const FieldSource& source : kSources) {
    Id3v1Field field{source.pFrameId, std::string(), std::string()};
    const auto& text = decoded->at(source.id);
    if (text) field.text = utf::Utf16ToUtf8(*text);
    if (source.id == ATTR_TRACK) {
      if (!hasTrack) field.text.clear();
    } else if (source.id == ATTR_GENRE) {
      if (block[id3v1::kGenreOffset] == id3v1::kNoGenre) field.text.clear();  // no genre
      field.raw = std::to_string(block[id3v1::kGenreOffset]);
    } else {
      field.raw = TextBytes(source.id, block);
    }
    fields->push_back(std::move(field));
  }
  return true;
}

void ShowFrames(const std::string& name, TagCodePage codePage, const Id3v2Upgrade& upgrade,
                bool json, std::string* out) {
  out->clear();
  if (json) {
    AppendJsonFileStart(name, codePage, out);
    *out += ",\"frames\":[";
    for (size_t i = 0; i < upgrade.frames.size(); ++i) {
      const PlannedFrame& frame = upgrade.frames[i];
      if (i > 0) *out += ',';
      *out += "{\"id\":\"" + frame.frameId + "\",\"text\":";
      AppendJsonString(frame.text, out);
      *out += std::string(",\"status\":\"") + FateName(frame.fate) + "\"}";
    }
    *out += "]}\n";
  } else {
    AppendFileHeading(name, codePage, out);
    for (const PlannedFrame& frame : upgrade.frames) {
      char fate[16];
      std::snprintf(fate, sizeof fate, "%-9s", FateName(frame.fate));
      *out += "  " + frame.frameId + "  " + fate;
      AppendPrintable(frame.text, out);
      *out += '\n';
    }
  }
  WriteOutput(*out);
}

struct Pending {
  std::string name;
  std::filesystem::path path;
  size_t nIndex;
};

enum class Planned { kReady, kNoTag, kFailed };

// The upgrade of a file from its bytes: the ID3v1 tag's fields, read in the
// code page chosen for it (*codePage), planned as frames.
Planned PlanFile(const CTagModule& module, CCodePageChoice* codePages,
                 const std::filesystem::path& path, const std::vector<char>& bytes,
                 const UpgradeSettings& settings, std::vector<Id3v1Field>* fields,
                 Id3v2Upgrade* upgrade, TagCodePage* codePage, std::string* reason) {
  FileTag tag;
  tag.nSize = bytes.size();
  tag.bHasTag = FileEndOf({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) ==
                FileEnd::kId3v1Tag;
  if (!tag.bHasTag) return Planned::kNoTag;
  std::copy(bytes.end() - kTagSize, bytes.end(), tag.block.begin());
  *codePage = codePages->Use(path, tag);
  if (!FieldsOf(module, tag.block, fields, reason) ||
      !PlanId3v2Upgrade(bytes, *fields, settings.nVersion, settings.bOverwrite, upgrade, reason)) {
    return Planned::kFailed;
  }
  return Planned::kReady;
}

// The batch's copies made durable, put in their places, and the renames made
// durable; each file reported once its fate is known. A file that changed
// since it was read is left as it is; it failed unless it now needs nothing
// (doneMeanwhile: another run gave it the same frames).
void FinishBatch(CFileReplacements* replacements, std::vector<Pending>* pending,
                 const std::function<bool(const std::filesystem::path&)>& doneMeanwhile,
                 CReporter* reporter) {
  std::filesystem::path where;
  std::string reason;
  const bool synced = replacements->SyncCopies(&where, &reason);
  if (!synced) reporter->Error(TextOf(where), "cannot flush the new files to disk: " + reason);
  std::vector<std::string> replaced;
  for (const Pending& file : *pending) {
    // A batch whose copies may not be on disk replaces nothing.
    const CFileReplacements::Replaced result =
        synced ? replacements->Replace(file.nIndex, &reason) : CFileReplacements::Replaced::kFailed;
    if (result == CFileReplacements::Replaced::kDone) {
      replaced.push_back(file.name);
      continue;
    }
    if (result == CFileReplacements::Replaced::kChangedMeanwhile && doneMeanwhile(file.path)) {
      reporter->FileDone(true, false, false);
      continue;
    }
    if (synced) reporter->Error(file.name, reason);
    reporter->FileDone(true, false, true);
  }
  const bool renamed = replacements->SyncRenames(&where, &reason);
  if (!renamed) {
    reporter->Error(TextOf(where), "cannot flush the folder's new names to disk: " + reason);
  }
  for (size_t i = 0; i < replaced.size(); ++i) reporter->FileDone(true, renamed, !renamed);
  pending->clear();
}

}  // namespace

int UpgradeFiles(const CTagModule& module, CCodePageChoice* codePages,
                 const std::vector<FileItem>& items, const UpgradeSettings& settings,
                 CReporter* reporter) {
  if (codePages->NeedsFolders()) codePages->AddFolders(items);
  CFileReplacements replacements;
  std::vector<Pending> pending;
  std::vector<char> bytes;
  std::vector<Id3v1Field> fields;
  Id3v2Upgrade upgrade;
  std::string out;
  const auto doneMeanwhile = [&](const std::filesystem::path& path) {
    std::filesystem::path target;
    FileIdentity identity;
    TagCodePage codePage;
    std::string ignored;
    return CFileReplacements::Read(path, &target, &bytes, &identity, &ignored) &&
           PlanFile(module, codePages, path, bytes, settings, &fields, &upgrade, &codePage,
                    &ignored) == Planned::kReady &&
           !upgrade.bChanges;
  };
  // A failure on stderr and, in a JSON dry run, as the file's line as well.
  const auto fail = [&](const std::string& name, const std::string& reason, bool read) {
    reporter->Error(name, reason);
    if (settings.bDryRun && settings.bJson) {
      out.clear();
      AppendJsonFailure(name, reason, &out);
      WriteOutput(out);
    }
    reporter->FileDone(read, false, true);
  };
  // A file reached under several names (hard links, symbolic links, a name
  // given twice) is taken once, under the first name met: a second copy of
  // it would find the file replaced by the first.
  std::set<FileId> met;
  for (const FileItem& item : items) {
    const std::string name = TextOf(item.path);
    std::string reason = item.error;
    std::filesystem::path target;
    FileIdentity identity;  // nMode 0 until Read opened the file
    if (!settings.bDryRun) replacements.RemoveLeftovers(item.path);
    const bool read =
        reason.empty() && CFileReplacements::Read(item.path, &target, &bytes, &identity, &reason);
    if (identity.nMode != 0 && !met.insert(FileId{identity.nDevice, identity.nInode}).second) {
      continue;
    }
    if (!read) {
      fail(name, reason, false);
      continue;
    }
    TagCodePage codePage;
    const Planned planned = PlanFile(module, codePages, item.path, bytes, settings, &fields,
                                     &upgrade, &codePage, &reason);
    if (planned == Planned::kNoTag) {
      // One JSON line per file: this one gets no frames.
      if (settings.bDryRun && settings.bJson) ShowFrames(name, TagCodePage{}, Id3v2Upgrade{}, true, &out);
      reporter->Note(name, "no ID3v1 tag, nothing to write");
      reporter->FileDone(true, false, false);
      continue;
    }
    if (planned == Planned::kFailed) {
      fail(name, reason, true);
      continue;
    }
    if (settings.bDryRun) {
      ShowFrames(name, codePage, upgrade, settings.bJson, &out);
      reporter->FileDone(true, upgrade.bChanges, false);
      continue;
    }
    if (!codePage.bDetected) {
      reporter->Note(name, "code page uncertain: " + std::to_string(codePage.uCodePage) +
                               " kept for the frames");
    }
    if (!upgrade.bChanges) {
      reporter->FileDone(true, false, false);
      continue;
    }
    size_t index = 0;
    if (!replacements.Stage(target, identity, upgrade.bytes, settings.bPreserveTimes, &index,
                            &reason)) {
      fail(name, reason, true);
      continue;
    }
    pending.push_back({name, item.path, index});
    if (pending.size() == kBatchFiles) {
      FinishBatch(&replacements, &pending, doneMeanwhile, reporter);
    }
  }
  if (!pending.empty()) FinishBatch(&replacements, &pending, doneMeanwhile, reporter);
  reporter->Finish();
  return reporter->Failed() == 0 ? kExitOk : kExitFailed;
}

}  // namespace id3v1tag
