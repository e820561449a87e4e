// Files that another program changes while the tool changes them, a full
// disk, two runs of the tool on the same files, and runs killed in the middle:
// the test build's hooks act at the moment chosen. No byte of another program
// is lost, no such file is reported changed, and every file keeps its old tag
// or gets the new one, its audio bytes untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;

const Id3v1 kOld{"Quiet Morning", "The Zero Bytes", "Silent Frames", "2024",
                  "Made by the test", 7, 79};

// The block the tool makes for --title=title over block: the title and zero
// bytes over the whole field, every other byte kept.
std::string Retitled(std::string block, const std::string& title) {
  return block.replace(3, 30, title + std::string(30 - title.size(), '\0'));
}

// A new tag of only a title (the fields zero, no genre: 255).
std::string NewTag(const std::string& title) {
  Id3v1 none;
  none.genre = 255;
  return Retitled(Block(none), title);
}

std::string Other(size_t n) { return std::string(n, '\x55'); }  // another program's bytes

// What the hooks' retag action writes.
std::string OtherTag() {
  std::string block(128, '\0');
  return block.replace(0, 16, "TAGOther program");
}

TEST_F(ToolTest, AnotherProgramChangesTheFileAtTheMomentOfTheChange) {
  const std::string audio = Frames(3);
  const std::string old = Block(kOld);
  const std::string a = std::to_string(audio.size());
  struct Row {
    const char* name;
    bool bTagged;
    Args args;
    std::string hooks;
    std::string message;   // after "id3v1tag: song.mp3: "
    std::string expected;  // the file afterwards
  };
  const Row rows[] = {
      {"appends before a new tag is appended", false, {"--title=X"}, "write:append=200",
       "the file changed during the run: another program added 200 bytes to the file before the "
       "tag was appended; the new tag went after them, at byte " +
           std::to_string(audio.size() + 200),
       audio + Other(200) + NewTag("X")},
      {"cuts the file before a new tag is appended", false, {"--title=X"}, "write:truncate=100",
       "the file changed during the run: another program cut the file to " +
           std::to_string(audio.size() - 100) + " bytes (from " + a +
           " bytes) before the tag was appended; the tag appended after the new end was cut "
           "away again",
       audio.substr(0, audio.size() - 100)},
      {"cuts the file before the last check", false, {"--title=X"}, "check:truncate=100",
       "the file changed size during the run (" + a + " bytes when read, " +
           std::to_string(audio.size() - 100) + " now); left as it is",
       audio.substr(0, audio.size() - 100)},
      {"appends after a new tag", false, {"--title=X"}, "after:append=10",
       "the file changed during the run: another program added 10 bytes after the tag while it "
       "was written; the new tag is at byte " + a,
       audio + NewTag("X") + Other(10)},
      {"writes its own tag over the new one", false, {"--title=X"}, "after:retag",
       "the file changed during the run: another program wrote over the tag while it was "
       "written; left as the other program left it",
       audio + OtherTag()},
      {"appends while a tag is replaced", true, {"--title=X"}, "write:append=200",
       "the file changed during the run: another program added 200 bytes after the tag while it "
       "was written; the old tag was put back at byte " + a,
       audio + old + Other(200)},
      {"cuts the file after a tag was replaced", true, {"--title=X"}, "after:truncate=100",
       "the file changed during the run: another program cut the file to " +
           std::to_string(audio.size() + 28) + " bytes while the tag was written; left as the "
           "other program left it",
       audio + Retitled(old, "X").substr(0, 28)},
      {"changes the tag before the last check", true, {"--title=X"}, "check:retag",
       "the tag changed during the run; left as it is", audio + OtherTag()},
      {"appends while a tag is removed", true, {"--remove"}, "after:append=10",
       "the file changed during the run: another program made it " +
           std::to_string(audio.size() + 10) + " bytes long while the tag was removed (" + a +
           " bytes without the tag)",
       audio + Other(10)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", audio + (row.bTagged ? old : ""));
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = RunWithHooks(row.hooks, args);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.err, "id3v1tag: song.mp3: " + row.message +
                              "\nid3v1tag: 1 read, 0 changed, 1 failed\n");
    EXPECT_TRUE(SameBytes(Read("song.mp3"), row.expected));
  }
}

TEST_F(ToolTest, AFailedWriteThatLeftTheFileAsItWasSaysSo) {
  // Every write stops after 64 bytes, as on a full disk where the tag's
  // second half lies in a hole of a sparse file: the old bytes go back over
  // the first half and the second half never changed.
  const std::string audio = Frames(2);
  for (const bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "replacing a tag" : "appending a tag");
    const std::string before = audio + (tagged ? Block(kOld) : "");
    Write("song.mp3", before);
    const ProcessResult result = RunWithHooks("short=64", {"--title=X", "song.mp3"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_TRUE(Contains(result.err, "id3v1tag: song.mp3: cannot write the tag: no space left on "
                                     "the device; the file is as it was\n"))
        << result.err;
    EXPECT_TRUE(SameBytes(Read("song.mp3"), before));
  }
}

TEST_F(ToolTest, TwoRunsOnOneFileTakeTurns) {
  // The first run stops at its write, holding the file's lock; the second
  // waits for the lock, then writes over what the first wrote. Without a tag
  // the first run appends one: the second, which opened the file before, reads
  // it at the new size.
  for (const bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "a file with a tag" : "a file without a tag");
    Write("song.mp3", Frames(2) + (tagged ? Block(kOld) : ""));
    const std::string before = Read("song.mp3");
    const TempDir signals;
    const auto first = Start("write:pause", {"--title=First", "song.mp3"},
                             {{"ID3V1TAG_TEST_SIGNALS", Utf8Of(signals.Path())}});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(signals.Path() / "paused"); }));
    const auto second = Start("", {"--artist=Second", "song.mp3"});
    const std::string waiting =
        "id3v1tag: song.mp3: waiting for another program to release the file's lock\n";
    ASSERT_TRUE(WaitUntil([&] { return Contains(second->Process().ErrSoFar(), waiting); }));
    EXPECT_TRUE(SameBytes(Read("song.mp3"), before));
    std::ofstream(signals.Path() / "resume").put('1');

    const ProcessResult one = first->Process().Wait();
    const ProcessResult two = second->Process().Wait();
    EXPECT_EQ(one.nExitCode, 0);
    EXPECT_EQ(one.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
    EXPECT_EQ(two.nExitCode, 0);
    EXPECT_EQ(two.err, waiting + "id3v1tag: 1 read, 1 changed, 0 failed\n");
    EXPECT_EQ(Read("song.mp3").size(), Frames(2).size() + 128);
    const std::vector<nlohmann::json> shown =
        JsonLines(Run({"--json", "--fields=title,artist", "song.mp3"}).out);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["tag"], nlohmann::json::parse(R"({"title":"First","artist":"Second"})"));
  }
}

TEST_F(ToolTest, WaitsForLocksAreToldOncePerRun) {
  // Another program holds the lock of every file when the tool comes to it
  // (the hooks): the first wait is named, the others counted at the end.
  const int files = 5;
  Args args = {"--title=New"};
  for (int i = 0; i < files; ++i) {
    args.push_back("song" + std::to_string(i) + ".mp3");
    Write(args.back(), Frames(1) + Block(kOld));
  }
  const ProcessResult result = RunWithHooks("lock:held", args);
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_EQ(result.err,
            "id3v1tag: song0.mp3: waiting for another program to release the file's lock\n"
            "id3v1tag: 5 files waited for another program to release their lock\n"
            "id3v1tag: 5 read, 5 changed, 0 failed\n");
  for (int i = 0; i < files; ++i) {
    EXPECT_TRUE(SameBytes(Read("song" + std::to_string(i) + ".mp3"),
                          Frames(1) + Retitled(Block(kOld), "New")));
  }
}

TEST_F(ToolTest, TwoRunsOnTheSameFilesKeepBothChanges) {
  // Runs at the same time over the same files, each writing its own field:
  // whatever the order, every file gets both and no file fails.
  Args files;
  for (int i = 0; i < 200; ++i) {
    files.push_back("many/" + std::to_string(i) + ".mp3");
    Write(files.back(), Frames(1) + (i % 2 == 0 ? Block(kOld) : ""));
  }
  Args titles = {"-q", "--title=Both"};
  Args artists = {"--artist=Both"};
  titles.insert(titles.end(), files.begin(), files.end());
  artists.insert(artists.end(), files.begin(), files.end());
  const auto one = Start("", titles);
  const auto two = Start("", artists);
  EXPECT_EQ(one->Process().Wait().nExitCode, 0);
  const ProcessResult other = two->Process().Wait();
  EXPECT_EQ(other.nExitCode, 0);
  EXPECT_TRUE(Contains(other.err, "id3v1tag: 200 read, 200 changed, 0 failed\n")) << other.err;
  Args show = {"--json", "--fields=title,artist"};
  show.insert(show.end(), files.begin(), files.end());
  for (const nlohmann::json& line : JsonLines(Run(show).out)) {
    EXPECT_EQ(line["tag"], nlohmann::json::parse(R"({"title":"Both","artist":"Both"})")) << line;
  }
}

TEST_F(ToolTest, KilledBulkWritesLeaveEveryFileOldOrNew) {
  // A few hundred files, some with a tag, some without; each round writes a
  // new title to all of them and is killed at a random point. Rounds take
  // turns: the test build's hook kills the tool (SIGKILL; TerminateProcess) at
  // a random step of a random file's change, so the files before that one
  // must be new and the files after it old; or the test kills the tool from
  // outside (kill -9; TerminateProcess) after a random time within the length
  // of a whole run, anywhere in a change, so each file must be old or new.
  // The audio bytes are never touched. MEMID3V1_KILL_SEED replays the choices.
  std::mt19937 random = KillTestRandom();

  constexpr int kFiles = 300;
  Args files;
  std::vector<std::string> audio, tags;  // tags: the current tag, empty for none
  for (int i = 0; i < kFiles; ++i) {
    files.push_back("bulk/" + std::to_string(i) + ".mp3");
    audio.push_back(Frames(1 + i % 3));
    const Id3v1 tag{"Title " + std::to_string(i), "Artist", "", "1999", "", i % 256, 12};
    tags.push_back(i % 4 == 0 ? "" : Block(tag));
    Write(files.back(), audio.back() + tags.back());
  }
  auto arguments = [&](const std::string& title) {
    Args args = {"-q", "--title=" + title};
    args.insert(args.end(), files.begin(), files.end());
    return args;
  };
  // Checks every file against its old tag and the new one; changed tells
  // which one file i must have, null either. The new tags become the old;
  // the count of new ones is returned.
  auto check = [&](const std::string& title, const std::function<const bool*(int)>& changed) {
    int news = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string next = tags[i].empty() ? NewTag(title) : Retitled(tags[i], title);
      const std::string bytes = Read(files[i]);
      const bool isNew = bytes == audio[i] + next;
      const bool* must = changed(i);
      if (must != nullptr ? !SameBytes(bytes, audio[i] + (*must ? next : tags[i]))
                          : !isNew && bytes != audio[i] + tags[i]) {
        ADD_FAILURE() << files[i] << " is neither as expected nor "
                      << (must == nullptr ? "old or new" : *must ? "new" : "old");
      }
      if (isNew) tags[i] = next;
      news += isNew ? 1 : 0;
    }
    return news;
  };
  static const bool kNew = true, kOld = false;

  // A whole run first, to know how long one takes.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(arguments("Whole")).nExitCode, 0);
  const auto length = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  check("Whole", [](int) { return &kNew; });

  const char* steps[] = {"check", "write", "after"};
  for (int round = 0; round < 4; ++round) {
    const std::string title = "Round " + std::to_string(round);
    if (round % 2 == 0) {
      const int step = std::uniform_int_distribution<int>(0, 2)(random);
      const int victim = std::uniform_int_distribution<int>(1, kFiles)(random);
      SCOPED_TRACE(title + ", killed at " + steps[step] + " of file " + std::to_string(victim));
      const std::string hook = std::string(steps[step]) + ":kill=" + std::to_string(victim);
      EXPECT_EQ(RunWithHooks(hook, arguments(title)).nExitCode, 137);
      // Files are changed in order; the victim is the victim-th.
      check(title, [&](int i) {
        return i + 1 < victim || (i + 1 == victim && step == 2) ? &kNew : &kOld;
      });
    } else {
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<long long>(0, length.count() * 3 / 4)(random));
      SCOPED_TRACE(title + ", killed after " + std::to_string(delay.count()) + " us");
      const auto run = Start("", arguments(title));
      std::this_thread::sleep_for(delay);
      run->Process().Kill();
      const int status = run->Process().Wait().nExitCode;
      const int news = check(title, [](int) { return static_cast<const bool*>(nullptr); });
      std::cout << title << ": " << (status == 137 ? "killed" : "done before the kill") << " after "
                << delay.count() << " us, " << news << " files new" << std::endl;
    }
  }
  const ProcessResult last = Run(arguments("Last"));
  EXPECT_EQ(last.nExitCode, 0);
  check("Last", [](int) { return &kNew; });
}

}  // namespace
}  // namespace cli_test
