// What only POSIX systems show: the lock the tool takes is the flock(2) lock
// that other programs (flock(1) among them) take too; -r goes on past a
// directory the user may not read (the tool run as an ordinary user, through
// setpriv when the test runs as root); names that lead to no regular file are
// refused without waiting, names that are no UTF-8 work; a file system
// mounted read-only refuses every change and still shows its tags; a walk
// passes over audio names that lead to no regular file; output to a pipe
// whose reader is gone ends the run as in GNU tools; a change leaves the
// access time alone where the file's owner runs the tool, and is made all the
// same where another user does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/file_times.h"
#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using nlohmann::json;

TEST_F(ToolTest, AReadOnlyFileSystemRefusesEveryChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  // A tmpfs of its own: written, then mounted again read-only.
  const fs::path mount = Path("mount");
  fs::create_directories(mount);
  if (::mount("memid3v1-test", mount.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  const std::string before = Frames(2) + Block({"Old", "", "", "", "", 1, 12});
  Write("mount/song.mp3", before);
  const bool readOnly =
      ::mount("memid3v1-test", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
  const struct {
    const char* name;
    std::vector<std::string> args;
  } rows[] = {
      {"a write", {"--title=New"}},
      {"a removal", {"--remove"}},
      {"a copy", {"--copy-from=source.mp3"}},
  };
  Write("source.mp3", Frames(1) + Block({"Source", "", "", "", "", 1, 12}));
  if (readOnly) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      std::vector<std::string> args = row.args;
      args.push_back("mount/song.mp3");
      const ProcessResult result = Run(args);
      EXPECT_EQ(result.nExitCode, 1);
      EXPECT_EQ(result.err,
                "id3v1tag: mount/song.mp3: read-only file system\n"
                "id3v1tag: 0 read, 0 changed, 1 failed\n");
      EXPECT_TRUE(SameBytes(Read("mount/song.mp3"), before));
    }
    const ProcessResult shown = Run({"--json", "--fields=title", "mount/song.mp3"});
    EXPECT_EQ(shown.nExitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "{\"file\":\"mount/song.mp3\",\"tag\":{\"title\":\"Old\"}}\n");
  }
  const int error = readOnly ? 0 : errno;
  ASSERT_EQ(::umount(mount.c_str()), 0) << std::strerror(errno);
  if (!readOnly) GTEST_SKIP() << "cannot mount the tmpfs read-only: " << std::strerror(error);
}

TEST_F(ToolTest, AProgramHoldingTheFilesFlockIsWaitedFor) {
  const std::string before = Frames(2) + Block({"Old", "", "", "", "", 1, 12});
  Write("song.mp3", before);
  const int fd = ::open(Path("song.mp3").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto run = Start("", {"--title=New", "song.mp3"});
  ASSERT_TRUE(WaitUntil([&] {
    return Contains(run->Process().ErrSoFar(),
                    "waiting for another program to release the file's lock");
  }));
  EXPECT_TRUE(SameBytes(Read("song.mp3"), before));
  ::close(fd);
  const ProcessResult result = run->Process().Wait();
  EXPECT_EQ(result.nExitCode, 0);
  EXPECT_TRUE(Contains(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n")) << result.err;
  EXPECT_EQ(JsonLines(Run({"--json", "--fields=title", "song.mp3"}).out).at(0)["tag"]["title"],
            "New");
}

TEST_F(ToolTest, AChangeLeavesTheAccessTimeAlone) {
  // An access time long past, after the modification time: a read would move
  // it to now (relatime does so for one more than a day old), and the tool's
  // own reads of a file it changes do not.
  const SecondTimes past{1014768000, 981158400};  // 2002-02-27 and 2001-02-03
  const std::string before = Frames(2) + Block({"Old", "", "", "", "", 1, 12});
  Write("song.mp3", before);
  ASSERT_TRUE(SetSecondTimes(Path("song.mp3"), past));
  const ProcessResult result = Run({"--title=New", "song.mp3"});
  EXPECT_EQ(result.nExitCode, 0);
  EXPECT_EQ(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  const SecondTimes after = GetSecondTimes(Path("song.mp3"));
  EXPECT_EQ(after.nAccessed, past.nAccessed);
  EXPECT_NE(after.nModified, past.nModified);
  EXPECT_FALSE(SameBytes(Read("song.mp3"), before));
}

TEST_F(ToolTest, AFileOfAnotherUserIsChangedAllTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  // Root's file, which "nobody" may write but not open without its access
  // time (only the owner may): the tool opens it as it would without.
  Write("song.mp3", Frames(2) + Block({"Old", "", "", "", "", 1, 12}));
  ASSERT_EQ(::chmod(Path("song.mp3").c_str(), 0666), 0);
  const ProcessResult result =
      RunThrough("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups"},
                 {"--title=New", "song.mp3"});
  EXPECT_EQ(result.nExitCode, 0);
  EXPECT_EQ(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  EXPECT_EQ(JsonLines(Run({"--json", "--fields=title", "song.mp3"}).out).at(0)["tag"]["title"],
            "New");
}

TEST_F(ToolTest, TheWalkGoesOnPastADirectoryTheUserMayNotRead) {
  Write("dir/a.mp3", Frames(1) + Block({"A", "", "", "", "", 1, 12}));
  Write("dir/locked/hidden.mp3", Frames(1) + Block({"Hidden", "", "", "", "", 2, 12}));
  Write("dir/next/b.mp3", Frames(1) + Block({"B", "", "", "", "", 3, 12}));
  ASSERT_EQ(::chmod(Path("dir/locked").c_str(), 0), 0);
  const std::vector<std::string> args = {"--json", "--fields=title", "-r", "dir"};
  // Root reads every directory: the tool runs as "nobody" then.
  const ProcessResult result =
      ::geteuid() == 0 ? RunThrough("/usr/bin/setpriv",
                                    {"--reuid=65534", "--regid=65534", "--clear-groups"}, args)
                       : Run(args);
  ::chmod(Path("dir/locked").c_str(), 0755);
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_EQ(result.err,
            "id3v1tag: dir/locked: cannot read the directory: permission denied\n"
            "id3v1tag: 2 read, 0 changed, 1 failed\n");
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0]["tag"]["title"], "A");
  EXPECT_EQ(lines[1], json({{"file", "dir/locked"},
                            {"error", "cannot read the directory: permission denied"}}));
  EXPECT_EQ(lines[2]["tag"]["title"], "B");
}

TEST_F(ToolTest, NamesThatLeadToNoRegularFileAreRefused) {
  ASSERT_EQ(::mkfifo(Path("pipe.mp3").c_str(), 0644), 0);
  fs::create_symlink("loop.mp3", Path("loop.mp3"));
  const std::string longName(300, 'n');
  struct Row {
    std::string name;
    std::string message;  // after "id3v1tag: NAME: "
  };
  const Row rows[] = {
      {"pipe.mp3", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {"loop.mp3", "too many levels of symbolic links"},
      {longName + ".mp3", "file name too long"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.substr(0, 20));
    const ProcessResult result = Run({"--title=X", row.name});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.err, "id3v1tag: " + row.name + ": " + row.message +
                              "\nid3v1tag: 0 read, 0 changed, 1 failed\n");
  }
  const std::string latin1 = "caf\xE9.mp3";  // "café" in Latin-1: no UTF-8
  Write(latin1, Frames(1));
  const ProcessResult written = Run({"--title=X", latin1});
  EXPECT_EQ(written.nExitCode, 0) << written.err;
  EXPECT_EQ(Read(latin1).substr(Frames(1).size(), 4), std::string("TAGX", 4));
}

TEST_F(ToolTest, AWalkTakesRegularAudioFilesAndPassesOverTheRest) {
  // Links to files are followed, links to folders are not (this one would
  // lead the walk round again), and audio names that lead to no regular file
  // are passed over without a word, where a name given would be refused.
  Write("walk/a.mp3", Frames(1) + Block({"A", "", "", "", "", 1, 17}));
  Write("walk/sub.mp3/b.mp3", Frames(1) + Block({"B", "", "", "", "", 2, 17}));
  fs::create_symlink("a.mp3", Path("walk/link.mp3"));
  fs::create_symlink("..", Path("walk/up.mp3"));
  fs::create_symlink("nowhere.mp3", Path("walk/dangling.mp3"));
  fs::create_symlink("loop.mp3", Path("walk/loop.mp3"));
  ASSERT_EQ(::mkfifo(Path("walk/pipe.mp3").c_str(), 0644), 0);
  const ProcessResult result = Run({"-r", "--json", "--fields=title", "walk"});
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_EQ(result.err, "id3v1tag: 3 read, 0 changed, 0 failed\n");
  EXPECT_EQ(result.out,
            "{\"file\":\"walk/a.mp3\",\"tag\":{\"title\":\"A\"}}\n"
            "{\"file\":\"walk/link.mp3\",\"tag\":{\"title\":\"A\"}}\n"
            "{\"file\":\"walk/sub.mp3/b.mp3\",\"tag\":{\"title\":\"B\"}}\n");
}

TEST_F(ToolTest, APipeWhoseReaderIsGoneEndsTheRunAsInGnuTools) {
  // More output than a pipe and the tool's buffer hold, into a pipe that no
  // one reads ("| true"): a write meets the closed pipe whenever the reader
  // goes. With SIGPIPE as it comes (default) the signal ends the tool with
  // nothing said, as "| head -1" wants; with SIGPIPE ignored the write fails
  // with EPIPE, told as a write error.
  for (int i = 0; i < 2000; ++i) {
    Write("many/" + std::to_string(10000 + i) + ".mp3",
          Frames(1) + Block({"A title that fills the line", "", "", "", "", 1, 17}));
  }
  const struct {
    const char* signal;
    const char* status;
    const char* err;
  } rows[] = {{"--default-signal=PIPE", "141\n", ""},
              {"--ignore-signal=PIPE", "1\n", "id3v1tag: write error: Broken pipe\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.signal);
    const ProcessResult result = RunThrough(
        "/bin/bash",
        {"-c", "env " + std::string(row.signal) + " \"$@\" | true; echo \"${PIPESTATUS[0]}\"",
         "bash"},
        {"-r", "--json", "many"});
    EXPECT_EQ(result.out, row.status);
    if (*row.err == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(Contains(result.err, row.err)) << result.err;
    }
  }
}

}  // namespace
}  // namespace cli_test
