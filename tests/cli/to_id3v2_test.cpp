// --to-id3v2: album folders of legacy tags become Unicode ID3v2 frames, read
// back by TagLib and by mutagen; what an ID3v2 tag already has stays; -n
// writes nothing; a second run changes nothing; kills leave every file old
// or new. The Windows build, which has no TagLib, refuses the option.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#endif

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli/file_times.h"
#include "cli/legacy_folders.h"
#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

#ifdef _WIN32

TEST_F(ToolTest, ToId3v2NeedsABuildWithTagLib) {
  Write("song.mp3", Frames(1) + Block({"Title", "", "", "", "", 1, 12}));
  const std::string before = Read("song.mp3");
  const ProcessResult result = Run({"--to-id3v2", "song.mp3"});
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_TRUE(Contains(result.err, "needs a build of id3v1tag with TagLib")) << result.err;
  EXPECT_TRUE(SameBytes(Read("song.mp3"), before));
}

#else

// The frames of a file's ID3v2 tag as TagLib reads them: id to text, the
// comment under "COMM" (the one without a description).
std::map<std::string, std::string> TagLibFrames(const fs::path& path) {
  TagLib::MPEG::File file(path.c_str(), false);
  std::map<std::string, std::string> frames;
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
  if (tag == nullptr) return frames;
  for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
    const std::string id(frame->frameID().data(), frame->frameID().size());
    if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
      if (!comment->description().isEmpty()) continue;
    }
    if (id != "APIC") frames[id] = frame->toString().to8Bit(true);
  }
  return frames;
}

// mutagen's reading of the files (ID3v2 only): version and frames by id.
json MutagenFrames(const fs::path& workDir, const Args& files) {
  static const char* kScript = R"(
import json, sys
from mutagen.id3 import ID3
out = {}
for name in sys.argv[1:]:
    tag = ID3(name, load_v1=False)
    got = {"version": list(tag.version)}
    for frame_id in ("TIT2", "TPE1", "TALB", "TDRC", "TRCK", "TCON"):
        if frame_id in tag:
            got[frame_id] = str(tag[frame_id].text[0])
    got["title encoding"] = int(tag["TIT2"].encoding)
    comments = [c for c in tag.getall("COMM") if c.desc == ""]
    if comments:
        got["COMM"] = comments[0].text[0]
        got["COMM language"] = comments[0].lang
    out[name] = got
print(json.dumps(out))
)";
  Args args = {"-c", kScript};
  args.insert(args.end(), files.begin(), files.end());
  TempDir capture;
  const ProcessResult result = RunProcess("/usr/bin/python3", args, workDir, capture.Path());
  if (result.nExitCode != 0) {
    ADD_FAILURE() << "mutagen (Debian's python3-mutagen) could not read the files: " << result.err;
    return json::object();
  }
  return json::parse(result.out);
}

struct AlbumFile {
  std::string name;
  std::map<std::string, std::string> expected;  // frame id to UTF-8 text
};

// A cp1252 album beside the legacy folders' cp1251 and Shift-JIS ones.
const LegacyFolder kWestern = {
    "cp1252",
    1252,
    {"Herbert Grönemeyer", "Herbert Gr\xF6nemeyer"},
    {"Bochum", "Bochum"},
    {{"Männer", "M\xE4nner"},
     {"Flugzeuge im Bauch", "Flugzeuge im Bauch"},
     {"Für dich da", "F\xFCr dich da"},
     {"Mußt nicht weinen", "Mu\xDFt nicht weinen"}}};

class ToId3v2Test : public ToolTest {
 protected:
  // The folders of albums, their files with a v1.1 tag each; returns them
  // with the frames they must get.
  std::vector<AlbumFile> WriteAlbums() {
    std::vector<const LegacyFolder*> albums = {&kWestern};
    for (const LegacyFolder& folder : LegacyFolders()) {
      if (folder.uCodePage == 1251 || folder.uCodePage == 932) albums.push_back(&folder);
    }
    std::vector<AlbumFile> files;
    for (const LegacyFolder* album : albums) {
      for (size_t i = 0; i < album->titles.size(); ++i) {
        AlbumFile file{std::string(album->pName) + "/" + std::to_string(i + 1) + ".mp3", {}};
        Id3v1 tag{album->titles[i].bytes, album->artist.bytes, album->album.bytes, "1988",
                  "", static_cast<int>(i + 1), 17};
        Write(file.name, Frames(2) + Block(tag));
        file.expected = {{"TIT2", album->titles[i].utf8}, {"TPE1", album->artist.utf8},
                         {"TALB", album->album.utf8},     {"TDRC", "1988"},
                         {"TRCK", std::to_string(i + 1)}, {"TCON", "Rock"}};
        files.push_back(file);
      }
    }
    return files;
  }
};

TEST_F(ToId3v2Test, AlbumFoldersBecomeUnicodeFramesAndTheId3v1TagStays) {
  const std::vector<AlbumFile> files = WriteAlbums();
  std::map<std::string, std::string> before;
  Args names;
  for (const AlbumFile& file : files) before[file.name] = Read(file.name), names.push_back(file.name);

  for (const char* version : {"4", "3"}) {
    SCOPED_TRACE(std::string("ID3v2.") + version);
    for (const AlbumFile& file : files) Write(file.name, before[file.name]);
    const ProcessResult run = Run({"--code-page=auto-dir", "--to-id3v2",
                                   std::string("--id3v2-version=") + version, "-r", "."});
    EXPECT_EQ(run.nExitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, std::to_string(files.size()) + " changed")) << run.err;
    const json mutagen = MutagenFrames(Path(""), names);
    for (const AlbumFile& file : files) {
      SCOPED_TRACE(file.name);
      const std::string now = Read(file.name);
      const std::string& old = before[file.name];
      // The audio and the ID3v1 tag byte for byte, after the new ID3v2 tag.
      ASSERT_GT(now.size(), old.size());
      EXPECT_EQ(now.substr(0, 3), "ID3");
      EXPECT_TRUE(SameBytes(now.substr(now.size() - old.size()), old));
      EXPECT_EQ(TagLibFrames(Path(file.name)), file.expected);
      const json& read = mutagen[file.name];
      EXPECT_EQ(read["version"], json::array({2, std::stoi(version), 0}));
      EXPECT_EQ(read["title encoding"], std::string(version) == "4" ? 3 : 1);  // UTF-8, UTF-16
      for (const auto& [id, text] : file.expected) EXPECT_EQ(read[id], text) << id;
    }
    // Only the audio files in the folders, and a second run changes nothing.
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Path(""))) {
      entries += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(entries, files.size());
    std::map<std::string, std::string> first;
    for (const AlbumFile& file : files) first[file.name] = Read(file.name);
    const ProcessResult again = Run({"--code-page=auto-dir", "--to-id3v2", "-r", "."});
    EXPECT_EQ(again.nExitCode, 0) << again.err;
    EXPECT_TRUE(Contains(again.err, " 0 changed")) << again.err;
    for (const AlbumFile& file : files) EXPECT_EQ(Read(file.name), first[file.name]) << file.name;
  }
}

// An ID3v2 tag of the file's own: a picture and a title, and an artist an
// older tagger copied from the ID3v1 tag as Latin-1.
void WriteOwnId3v2(const fs::path& path, const std::string& latin1Artist) {
  TagLib::MPEG::File file(path.c_str(), false);
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
  picture->setMimeType("image/png");
  picture->setPicture(TagLib::ByteVector("\x89PNG picture bytes", 18));
  tag->addFrame(picture);
  tag->setTitle(TagLib::String("Свой заголовок", TagLib::String::UTF8));
  auto* artist = new TagLib::ID3v2::TextIdentificationFrame("TPE1", TagLib::String::Latin1);
  artist->setText(TagLib::String(latin1Artist, TagLib::String::Latin1));
  tag->addFrame(artist);
  ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                        TagLib::File::DoNotDuplicate));
}

TEST_F(ToId3v2Test, WhatTheId3v2TagHasStaysUnlessOverwritten) {
  const LegacyFolder& kino = LegacyFolders().front();  // cp1251
  ASSERT_EQ(kino.uCodePage, 1251u);
  const Id3v1 tag{kino.titles[0].bytes, kino.artist.bytes, "", "", "", -1, 255};
  Write("song.mp3", Frames(2) + Block(tag));
  WriteOwnId3v2(Path("song.mp3"), kino.artist.bytes);
  const std::string withOwn = Read("song.mp3");

  // -n tells each frame's fate and writes nothing.
  const ProcessResult dry = Run({"--code-page=cp1251", "--to-id3v2", "-n", "--json", "song.mp3"});
  EXPECT_EQ(dry.nExitCode, 0) << dry.err;
  const std::vector<json> lines = JsonLines(dry.out);
  ASSERT_EQ(lines.size(), 1u) << dry.out;
  EXPECT_EQ(lines[0]["code_page"], 1251);
  EXPECT_EQ(lines[0]["frames"], json::parse(R"([
      {"id":"TIT2","text":"Свой заголовок","status":"kept"},
      {"id":"TPE1","text":"Кино","status":"replaced"}])"));
  EXPECT_TRUE(Contains(dry.err, "1 would change")) << dry.err;
  const ProcessResult dryText = Run({"--code-page=cp1251", "--to-id3v2", "-n", "song.mp3"});
  EXPECT_EQ(dryText.out,
            "song.mp3 (code page 1251)\n"
            "  TIT2  kept     Свой заголовок\n"
            "  TPE1  replaced Кино\n");
  EXPECT_TRUE(SameBytes(Read("song.mp3"), withOwn));

  // The Latin-1 copy counts as absent; the picture and the own title stay;
  // no frame for the empty fields nor for genre 255.
  ASSERT_EQ(Run({"--code-page=cp1251", "--to-id3v2", "song.mp3"}).nExitCode, 0);
  const std::map<std::string, std::string> kept = {{"TIT2", "Свой заголовок"}, {"TPE1", "Кино"}};
  EXPECT_EQ(TagLibFrames(Path("song.mp3")), kept);
  {
    TagLib::MPEG::File file(Path("song.mp3").c_str(), false);
    const TagLib::ID3v2::FrameList pictures = file.ID3v2Tag()->frameList("APIC");
    ASSERT_EQ(pictures.size(), 1u);
    const auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    EXPECT_EQ(picture->picture(), TagLib::ByteVector("\x89PNG picture bytes", 18));
  }
  const std::string id3v1 = withOwn.substr(withOwn.size() - 128);
  EXPECT_EQ(Read("song.mp3").substr(Read("song.mp3").size() - 128), id3v1);

  ASSERT_EQ(Run({"--code-page=cp1251", "--to-id3v2", "--overwrite", "song.mp3"}).nExitCode, 0);
  const std::map<std::string, std::string> overwritten = {{"TIT2", kino.titles[0].utf8},
                                                          {"TPE1", "Кино"}};
  EXPECT_EQ(TagLibFrames(Path("song.mp3")), overwritten);
}

TEST_F(ToId3v2Test, AnUncertainCodePageIsToldForItsFile) {
  // "ÅÄÖ" reads as Swedish in 1252 and as "ЕДЦ" in 1251: neither clearly.
  Write("a.mp3", Frames(1) + Block({"\xC5\xC4\xD6", "", "", "", "", 1, 255}));
  const ProcessResult dry = Run({"--code-page=auto", "--to-id3v2", "-n", "a.mp3"});
  EXPECT_EQ(dry.out, "a.mp3 (code page uncertain: 1252 kept)\n"
                     "  TIT2  new      ÅÄÖ\n"
                     "  TRCK  new      1\n");
  const ProcessResult json = Run({"--code-page=auto", "--to-id3v2", "-n", "--json", "a.mp3"});
  const std::vector<nlohmann::json> lines = JsonLines(json.out);
  ASSERT_EQ(lines.size(), 1u) << json.out;
  EXPECT_EQ(lines[0]["code_page"], 1252);
  EXPECT_EQ(lines[0]["code_page_detected"], false);
  const ProcessResult run = Run({"--code-page=auto", "--to-id3v2", "a.mp3"});
  EXPECT_EQ(run.nExitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "a.mp3: code page uncertain: 1252 kept for the frames")) << run.err;
  const std::map<std::string, std::string> frames = {{"TIT2", "ÅÄÖ"}, {"TRCK", "1"}};
  EXPECT_EQ(TagLibFrames(Path("a.mp3")), frames);
}

// An ID3v2 tag the file has is saved in the version the run writes when it
// gets frames (2.3 becomes 2.4 without --id3v2-version=3, as TagLib and
// mutagen save), and stays as it is when it gets none.
TEST_F(ToId3v2Test, ATagThatGetsFramesIsSavedInTheVersionAsked) {
  const struct {
    const char* name;
    Args options;
    std::string artist;  // the ID3v1 tag's; empty gives the ID3v2 tag nothing new
    unsigned version;
  } rows[] = {{"frames, default", {}, "Artist", 4},
              {"frames, version 3", {"--id3v2-version=3"}, "Artist", 3},
              {"nothing new", {}, "", 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", Frames(1) + Block({"Title", row.artist, "", "", "", -1, 255}));
    {
      TagLib::MPEG::File file(Path("song.mp3").c_str(), false);
      file.ID3v2Tag(true)->setTitle("Own title");
      ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                            TagLib::ID3v2::v3, TagLib::File::DoNotDuplicate));
    }
    Args args = row.options;
    args.insert(args.end(), {"--to-id3v2", "song.mp3"});
    const ProcessResult run = Run(args);
    EXPECT_EQ(run.nExitCode, 0) << run.err;
    TagLib::MPEG::File file(Path("song.mp3").c_str(), false);
    ASSERT_NE(file.ID3v2Tag(), nullptr);
    EXPECT_EQ(file.ID3v2Tag()->header()->majorVersion(), row.version);
    EXPECT_EQ(file.ID3v2Tag()->title().to8Bit(true), "Own title");
  }
}

TEST_F(ToId3v2Test, FilesItCannotReplaceAreToldAndLeftAlone) {
  Write("tagged.mp3", Frames(1) + Block({"Title", "", "", "", "", 1, 12}));
  Write("untagged.mp3", Frames(1));
  fs::create_hard_link(Path("tagged.mp3"), Path("link.mp3"));
  const std::string tagged = Read("tagged.mp3");
  const ProcessResult run = Run({"--to-id3v2", "tagged.mp3", "untagged.mp3"});
  EXPECT_EQ(run.nExitCode, 1);
  EXPECT_TRUE(Contains(run.err, "tagged.mp3: the file has 2 hard links")) << run.err;
  EXPECT_TRUE(Contains(run.err, "cp -p FILE FILE.new && mv FILE.new FILE")) << run.err;
  EXPECT_TRUE(Contains(run.err, "untagged.mp3: no ID3v1 tag, nothing to write")) << run.err;
  EXPECT_TRUE(SameBytes(Read("tagged.mp3"), tagged));
  EXPECT_TRUE(SameBytes(Read("untagged.mp3"), Frames(1)));
  // A JSON dry run has a line for each file: the refusal, no frames.
  const ProcessResult dry = Run({"--to-id3v2", "-n", "--json", "tagged.mp3", "untagged.mp3"});
  const std::vector<json> lines = JsonLines(dry.out);
  ASSERT_EQ(lines.size(), 2u) << dry.out;
  EXPECT_TRUE(Contains(lines[0].value("error", ""), "the file has 2 hard links")) << dry.out;
  EXPECT_EQ(lines[1], json::parse(R"({"file":"untagged.mp3","frames":[]})"));

  const ProcessResult mixed = Run({"--to-id3v2", "--title=X", "tagged.mp3"});
  EXPECT_EQ(mixed.nExitCode, 2);
  EXPECT_TRUE(Contains(mixed.err, "--to-id3v2 cannot be combined")) << mixed.err;
}

TEST_F(ToId3v2Test, TheNewFileKeepsPermissionsAndWithPBothTimes) {
  const SecondTimes old{1012694400, 981158400};  // 2002-02-03, 2001-02-03
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "-p" : "without -p");
    Write("song.mp3", Frames(1) + Block({"Title", "", "", "", "", 1, 12}));
    fs::permissions(Path("song.mp3"), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read);
    ASSERT_TRUE(SetSecondTimes(Path("song.mp3"), old));
    Args args = {"--to-id3v2", "song.mp3"};
    if (keep) args.insert(args.begin(), "-p");
    ASSERT_EQ(Run(args).nExitCode, 0);
    const SecondTimes now = GetSecondTimes(Path("song.mp3"));  // before a read moves them
    EXPECT_EQ(now == old, keep);
    EXPECT_EQ(Read("song.mp3").substr(0, 3), "ID3");
    EXPECT_EQ(fs::status(Path("song.mp3")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

// A file under several names is one file, as in every writing run: upgraded,
// shown by -n and counted once (a second copy of it would find the file
// replaced by the first and fail), and a refused one is refused once.
TEST_F(ToId3v2Test, AFileUnderSeveralNamesIsUpgradedOnce) {
  Write("song.mp3", Frames(1) + Block({"Title", "", "", "", "", 1, 12}));
  fs::create_symlink("song.mp3", Path("link.mp3"));
  const Args names = {"--to-id3v2", "song.mp3", "link.mp3", "song.mp3"};
  Args dry = names;
  dry.push_back("-n");
  const ProcessResult shown = Run(dry);
  EXPECT_EQ(shown.nExitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, "song.mp3\n  TIT2  new      Title\n  TRCK  new      1\n"
                       "  TCON  new      Other\n");
  EXPECT_TRUE(Contains(shown.err, "1 read, 1 would change, 0 failed")) << shown.err;

  const ProcessResult run = Run(names);
  EXPECT_EQ(run.nExitCode, 0) << run.err;
  EXPECT_EQ(run.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  EXPECT_EQ(TagLibFrames(Path("song.mp3")).at("TIT2"), "Title");
  EXPECT_TRUE(fs::is_symlink(Path("link.mp3")));

  Write("linked.mp3", Frames(1) + Block({"Linked", "", "", "", "", 1, 12}));
  fs::create_hard_link(Path("linked.mp3"), Path("other.mp3"));
  const ProcessResult refused = Run({"--to-id3v2", "linked.mp3", "other.mp3"});
  EXPECT_EQ(refused.nExitCode, 1);
  EXPECT_TRUE(Contains(refused.err, "linked.mp3: the file has 2 hard links")) << refused.err;
  EXPECT_FALSE(Contains(refused.err, "other.mp3")) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "0 read, 0 changed, 1 failed")) << refused.err;
}

// A file that changed between the read and the rename is left as it is. It
// failed, unless it now holds what the run would have written: two runs at
// once over the same files both end well, the slower one changing nothing.
TEST_F(ToId3v2Test, AFileAnotherRunUpgradedMeanwhileIsNoFailure) {
  Write("song.mp3", Frames(1) + Block({"Title", "Artist", "", "", "", 1, 12}));
  const TempDir signals;
  const auto first = Start("check:pause", {"--to-id3v2", "song.mp3"},
                           {{"ID3V1TAG_TEST_SIGNALS", Utf8Of(signals.Path())}});
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(signals.Path() / "paused"); }));
  const ProcessResult second = Run({"--to-id3v2", "song.mp3"});
  EXPECT_EQ(second.nExitCode, 0) << second.err;
  EXPECT_EQ(second.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  const std::string upgraded = Read("song.mp3");
  std::ofstream(signals.Path() / "resume").put('1');
  const ProcessResult one = first->Process().Wait();
  EXPECT_EQ(one.nExitCode, 0) << one.err;
  EXPECT_EQ(one.err, "id3v1tag: 1 read, 0 changed, 0 failed\n");
  EXPECT_TRUE(SameBytes(Read("song.mp3"), upgraded));

  // Another program's change leaves the file in need of the frames: a failure.
  const std::string plain = Frames(1) + Block({"Other", "", "", "", "", 1, 12});
  Write("other.mp3", plain);
  const ProcessResult changed = RunWithHooks("check:append=1", {"--to-id3v2", "other.mp3"});
  EXPECT_EQ(changed.nExitCode, 1);
  EXPECT_EQ(changed.err,
            "id3v1tag: other.mp3: the file changed during the run; left as it is\n"
            "id3v1tag: 1 read, 0 changed, 1 failed\n");
  EXPECT_TRUE(SameBytes(Read("other.mp3"), plain + "\x55"));
}

// An ID3v1 write that waits for the lock of a file --to-id3v2 is replacing
// writes into the file the name holds once it has the lock, the new one: a
// change into the old file, which no name holds any more, would be lost.
TEST_F(ToId3v2Test, AWriteWaitingWhileTheFileIsReplacedGoesIntoTheNewFile) {
  Write("song.mp3", Frames(1) + Block({"Title", "", "", "", "", 1, 12}));
  const TempDir signals;
  const auto upgrade = Start("write:pause", {"--to-id3v2", "song.mp3"},
                             {{"ID3V1TAG_TEST_SIGNALS", Utf8Of(signals.Path())}});
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(signals.Path() / "paused"); }));
  const auto write = Start("", {"--artist=Second", "song.mp3"});
  const std::string waiting =
      "id3v1tag: song.mp3: waiting for another program to release the file's lock\n";
  ASSERT_TRUE(WaitUntil([&] { return Contains(write->Process().ErrSoFar(), waiting); }));
  std::ofstream(signals.Path() / "resume").put('1');
  const ProcessResult upgraded = upgrade->Process().Wait();
  const ProcessResult written = write->Process().Wait();
  EXPECT_EQ(upgraded.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  EXPECT_EQ(written.nExitCode, 0) << written.err;
  EXPECT_EQ(written.err, waiting + "id3v1tag: 1 read, 1 changed, 0 failed\n");
  const std::vector<json> shown = JsonLines(Run({"--json", "--fields=title,artist", "song.mp3"}).out);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["tag"], json::parse(R"({"title":"Title","artist":"Second"})"));
  EXPECT_EQ(TagLibFrames(Path("song.mp3")).at("TIT2"), "Title");
}

// A name --to-id3v2 cannot take is told as an ID3v1 write tells it, and a
// JSON dry run gives it its line, as the show command does.
TEST_F(ToId3v2Test, NamesThatLeadToNoFileAreToldAsInEveryRun) {
  fs::create_symlink("nowhere.mp3", Path("dangling.mp3"));
  fs::create_symlink("loop.mp3", Path("loop.mp3"));
  fs::create_directory(Path("folder.mp3"));
  const struct {
    const char* name;
    const char* reason;
  } rows[] = {{"missing.mp3", "no such file"},
              {"dangling.mp3", "no such file"},
              {"loop.mp3", "too many levels of symbolic links"},
              {"folder.mp3", "is a directory (use -r to go into it)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string told = std::string("id3v1tag: ") + row.name + ": " + row.reason + "\n";
    EXPECT_TRUE(Contains(Run({"--title=X", row.name}).err, told));
    const ProcessResult upgrade = Run({"--to-id3v2", row.name});
    EXPECT_EQ(upgrade.nExitCode, 1);
    EXPECT_EQ(upgrade.err, told + "id3v1tag: 0 read, 0 changed, 1 failed\n");
    const ProcessResult dry = Run({"--to-id3v2", "-n", "--json", row.name});
    EXPECT_EQ(dry.nExitCode, 1);
    EXPECT_EQ(JsonLines(dry.out), std::vector<json>({{{"file", row.name}, {"error", row.reason}}}));
  }
}

// The copies a run makes beside the files, by the name they are given.
std::vector<std::string> CopiesIn(const fs::path& folder) {
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (Contains(name, ".id3v1tag-")) copies.push_back(name);
  }
  return copies;
}

TEST_F(ToId3v2Test, KilledRunsLeaveEveryFileOldOrNewAndTheNextRunClearsTheirCopies) {
  std::mt19937 random = KillTestRandom();

  constexpr int kFiles = 60;
  Args files;
  std::vector<std::string> old;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back("bulk/" + std::to_string(i) + ".mp3");
    old.push_back(Frames(1 + i % 3) + Block({"Title " + std::to_string(i), "Artist", "", "1999",
                                             "", i + 1, 12}));
    Write("new/" + std::to_string(i) + ".mp3", old.back());
  }
  // What each file becomes, from a run that is not killed.
  ASSERT_EQ(Run({"--to-id3v2", "-r", "new"}).nExitCode, 0);
  std::vector<std::string> next;
  for (int i = 0; i < kFiles; ++i) next.push_back(Read("new/" + std::to_string(i) + ".mp3"));
  Args arguments = {"-q", "--to-id3v2"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFiles; ++i) Write(files[i], old[i]);
  ASSERT_EQ(Run(arguments).nExitCode, 0);
  const auto length = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  const char* steps[] = {"check", "write", "after"};
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < kFiles; ++i) Write(files[i], old[i]);
    std::function<int(int)> must;  // 1 new, 0 old, -1 either
    if (round % 2 == 0) {
      const int step = std::uniform_int_distribution<int>(0, 2)(random);
      const int victim = std::uniform_int_distribution<int>(1, kFiles)(random);
      SCOPED_TRACE(std::string("killed at ") + steps[step] + " of file " + std::to_string(victim));
      EXPECT_EQ(RunWithHooks(std::string(steps[step]) + ":kill=" + std::to_string(victim),
                             arguments).nExitCode, 137);
      // The copies are all made before the first is put in place, in order.
      must = [=](int i) { return i + 1 < victim || (i + 1 == victim && step == 2) ? 1 : 0; };
    } else {
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<long long>(0, length.count())(random));
      const auto run = Start("", arguments);
      std::this_thread::sleep_for(delay);
      run->Process().Kill();
      run->Process().Wait();
      must = [](int) { return -1; };
    }
    for (int i = 0; i < kFiles; ++i) {
      const std::string bytes = Read(files[i]);
      const int expected = must(i);
      if (expected >= 0) {
        EXPECT_TRUE(SameBytes(bytes, expected == 1 ? next[i] : old[i])) << files[i];
      } else {
        EXPECT_TRUE(bytes == next[i] || bytes == old[i]) << files[i] << " is neither old nor new";
      }
    }
  }
  // A copy a live run holds stays; the killed runs' go at once.
  const fs::path held = Path("bulk/.held.mp3.id3v1tag-Ab12Cd");
  Write("bulk/.held.mp3.id3v1tag-Ab12Cd", "a live run's copy");
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  for (int i = 0; i < kFiles; ++i) Write(files[i], old[i]);
  EXPECT_EQ(Run(arguments).nExitCode, 0);
  EXPECT_EQ(CopiesIn(Path("bulk")), std::vector<std::string>{".held.mp3.id3v1tag-Ab12Cd"});
  ::close(fd);
  for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(SameBytes(Read(files[i]), next[i])) << files[i];
}

#endif

}  // namespace
}  // namespace cli_test
