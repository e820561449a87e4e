// The POSIX profile cache with change notification: an unchanged watched file
// is not read again, and every kind of change is seen at the next lookup,
// including those that leave size and times as they were (which only the
// watch can tell once a file has settled).
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/profiles/profile_cache.h"
#include "support/allocation_counter.h"
#include "support/file_opens_posix.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::posix::CProfileCache;
using platform::posix::CProfileData;

// The value of key k in section S, or "gone" when there is none.
std::u16string Value(CProfileCache& cache, const fs::path& path) {
  const std::u16string name = path.u16string();
  return cache.With(name.c_str(), [](const CProfileData* data) -> std::u16string {
    const auto* section = data != nullptr ? data->FindSection(u"S") : nullptr;
    const auto* key = section != nullptr ? data->FindKey(*section, u"k") : nullptr;
    return key != nullptr ? std::u16string(data->Text(key->value)) : u"gone";
  });
}

uint64_t MarkOf(CProfileCache& cache, const fs::path& path) {
  const std::u16string name = path.u16string();
  return cache.Mark(name.c_str(), name.size());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string File(const std::string& value) { return "[S]\r\nk=" + value + "\r\n"; }

// A settle time beyond any file's age: a cache without the watch would read
// such a file at every lookup, whatever the clock does.
constexpr int64_t kRecentForever = INT64_MAX;

// Sets both times of a file back to what they were, so that stat() cannot
// tell the change.
void SetTimes(const fs::path& path, const struct stat& before) {
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// Whether this system lets the cache watch files in the temporary folder:
// inotify exists and the folder lies on a local file system.
bool WatchingPossible() {
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  struct statfs st;
  if (::statfs(fs::temp_directory_path().c_str(), &st) != 0) return false;
  switch (static_cast<unsigned long>(st.f_type)) {
    case 0xEF53: case 0x58465342: case 0x9123683E: case 0x01021994: case 0x858458F6:
    case 0xF2F52010: case 0x2FC12FC1: case 0x794C7630:
      return true;
    default:
      return false;
  }
}

class ProfileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WatchingPossible()) GTEST_SKIP() << "no inotify or no local file system for the test files";
  }
  TempDir m_dir;
};

TEST_F(ProfileWatchTest, UnchangedFileIsNotReadAgainAndAllocatesNothing) {
  const fs::path path = m_dir.Write("a.ini", File("aaaa"));
  CProfileCache cache(kRecentForever);
  FileOpens opens(path);
  ASSERT_EQ(u"aaaa", Value(cache, path));
  EXPECT_EQ(1u, opens.Take());
  const std::u16string name = path.u16string();
  const uint64_t allocations = AllocationCount();
  bool allFound = true;
  for (int i = 0; i < 100; ++i) {
    allFound = allFound && cache.With(name.c_str(), [](const CProfileData* data) {
                 return data != nullptr && data->FindSection(u"S") != nullptr;
               });
  }
  EXPECT_EQ(0u, AllocationCount() - allocations);
  EXPECT_TRUE(allFound);
  EXPECT_EQ(0u, opens.Take()) << "a watched, unchanged file is not read again";
  EXPECT_TRUE(opens.Counting());
}

// Each change, made after the file (or its absence) was looked up and is
// watched, is seen at the very next lookup, and gives a new mark.
TEST_F(ProfileWatchTest, EveryChangeIsSeenAtTheNextLookup) {
  enum Start { kFile, kNoFile, kNoFolder };
  struct Row {
    const char* label;
    Start start;
    std::function<void(const fs::path& dir)> change;
    std::u16string expected;
  };
  const Row rows[] = {
      {"same size, same times (rewritten in place)", kFile,
       [](const fs::path& dir) {
         const struct stat before = StatOf(dir / "sub" / "a.ini");
         WriteBytes(dir / "sub" / "a.ini", File("bbbb"));
         SetTimes(dir / "sub" / "a.ini", before);
       },
       u"bbbb"},
      {"one byte written, times restored", kFile,
       [](const fs::path& dir) {
         const struct stat before = StatOf(dir / "sub" / "a.ini");
         const int fd = ::open((dir / "sub" / "a.ini").c_str(), O_WRONLY);
         ASSERT_EQ(1, ::pwrite(fd, "z", 1, 7));  // "[S]\r\nk=" is 7 bytes
         ::close(fd);
         SetTimes(dir / "sub" / "a.ini", before);
       },
       u"zaaa"},
      {"grown", kFile,
       [](const fs::path& dir) { WriteBytes(dir / "sub" / "a.ini", File("a longer value")); },
       u"a longer value"},
      {"truncated to nothing", kFile,
       [](const fs::path& dir) { fs::resize_file(dir / "sub" / "a.ini", 0); }, u"gone"},
      {"replaced by rename", kFile,
       [](const fs::path& dir) {
         WriteBytes(dir / "sub" / "fresh.ini", File("cccc"));
         fs::rename(dir / "sub" / "fresh.ini", dir / "sub" / "a.ini");
       },
       u"cccc"},
      {"deleted", kFile, [](const fs::path& dir) { fs::remove(dir / "sub" / "a.ini"); }, u"gone"},
      {"written through another name (hard link)", kFile,
       [](const fs::path& dir) {
         fs::create_hard_link(dir / "sub" / "a.ini", dir / "other-name.ini");
         WriteBytes(dir / "other-name.ini", File("link"));
       },
       u"link"},
      {"directory on the way replaced", kFile,
       [](const fs::path& dir) {
         fs::rename(dir / "sub", dir / "sub-old");
         fs::create_directory(dir / "sub");
         WriteBytes(dir / "sub" / "a.ini", File("dddd"));
       },
       u"dddd"},
      {"directory on the way replaced by a link", kFile,
       [](const fs::path& dir) {
         fs::create_directory(dir / "elsewhere");
         WriteBytes(dir / "elsewhere" / "a.ini", File("eeee"));
         fs::rename(dir / "sub", dir / "sub-old");
         fs::create_directory_symlink(dir / "elsewhere", dir / "sub");
       },
       u"eeee"},
      {"created after a lookup found none", kNoFile,
       [](const fs::path& dir) { WriteBytes(dir / "sub" / "a.ini", File("new!")); }, u"new!"},
      {"folder and file created after a lookup found none", kNoFolder,
       [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         WriteBytes(dir / "sub" / "a.ini", File("made"));
       },
       u"made"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const fs::path dir = m_dir.Path() / ("case" + std::to_string(n++));
    fs::create_directories(row.start == kNoFolder ? dir : dir / "sub");
    const fs::path path = dir / "sub" / "a.ini";
    if (row.start == kFile) WriteBytes(path, File("aaaa"));
    CProfileCache cache(kRecentForever);
    const std::u16string before = row.start == kFile ? u"aaaa" : u"gone";
    ASSERT_EQ(before, Value(cache, path));
    if (row.start == kFile) {
      FileOpens opens(path);
      ASSERT_EQ(before, Value(cache, path));
      ASSERT_EQ(0u, opens.Take()) << "not watched before the change";
    }
    const uint64_t mark = MarkOf(cache, path);
    row.change(dir);
    EXPECT_EQ(row.expected, Value(cache, path));
    EXPECT_NE(mark, MarkOf(cache, path));
    EXPECT_EQ(row.expected, Value(cache, path));
  }
}

TEST_F(ProfileWatchTest, EventsOfOtherNamesReadNothing) {
  const fs::path path = m_dir.Write("a.ini", File("aaaa"));
  CProfileCache cache;
  ASSERT_EQ(u"aaaa", Value(cache, path));
  FileOpens opens(path);
  for (int i = 0; i < 20; ++i) {
    m_dir.Write("other.ini", File(std::to_string(i)));
    fs::rename(m_dir.Path() / "other.ini", m_dir.Path() / "moved.ini");
    fs::remove(m_dir.Path() / "moved.ini");
    ASSERT_EQ(u"aaaa", Value(cache, path));
  }
  EXPECT_EQ(0u, opens.Take());
  EXPECT_TRUE(opens.Counting());
}

TEST_F(ProfileWatchTest, PathThroughALinkFollowsTheLink) {
  // What a path through a symbolic link names depends on entries that are
  // not watched: such a file is checked by its stamp at every lookup.
  fs::create_directory(m_dir.Path() / "one");
  fs::create_directory(m_dir.Path() / "two");
  WriteBytes(m_dir.Path() / "one" / "a.ini", File("one"));
  WriteBytes(m_dir.Path() / "two" / "a.ini", File("two"));
  fs::create_directory_symlink(m_dir.Path() / "one", m_dir.Path() / "link");
  const fs::path path = m_dir.Path() / "link" / "a.ini";
  CProfileCache cache;
  ASSERT_EQ(u"one", Value(cache, path));
  ASSERT_EQ(u"one", Value(cache, path));
  // Retarget the link in one step, as "ln -sfn" does.
  fs::create_directory_symlink(m_dir.Path() / "two", m_dir.Path() / "link.new");
  fs::rename(m_dir.Path() / "link.new", m_dir.Path() / "link");
  EXPECT_EQ(u"two", Value(cache, path));
}

TEST_F(ProfileWatchTest, QueueOverflowFallsBackToStat) {
  unsigned long limit = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
  if (limit == 0 || limit > 200000) GTEST_SKIP() << "queue limit " << limit;
  const fs::path path = m_dir.Write("a.ini", File("aaaa"));
  CProfileCache cache;
  ASSERT_EQ(u"aaaa", Value(cache, path));
  // Events of another name fill the queue (a rename back and forth gives two
  // events each time, which the kernel does not merge); the change of the
  // file itself then finds the queue full, and only the overflow tells of it.
  // It keeps size and times, so stat() cannot tell either.
  m_dir.Write("x.ini", "");
  for (unsigned long i = 0; i <= limit / 2 + 10; ++i) {
    fs::rename(m_dir.Path() / (i % 2 == 0 ? "x.ini" : "y.ini"),
               m_dir.Path() / (i % 2 == 0 ? "y.ini" : "x.ini"));
  }
  const struct stat before = StatOf(path);
  WriteBytes(path, File("cccc"));
  SetTimes(path, before);
  EXPECT_EQ(u"cccc", Value(cache, path));
  EXPECT_EQ(u"cccc", Value(cache, path));
}

TEST_F(ProfileWatchTest, EvictedEntriesLeaveSharedWatchesWorking) {
  // Three files in one folder through a cache of two: evictions end watches
  // only when no other entry uses them (the folder's watch is shared).
  CProfileCache cache(CProfileCache::kSettleNanoseconds, 2);
  std::map<std::string, std::string> values = {{"a.ini", "a0"}, {"b.ini", "b0"}, {"c.ini", "c0"}};
  for (const auto& [name, value] : values) WriteBytes(m_dir.Path() / name, File(value));
  for (int round = 1; round <= 6; ++round) {
    for (auto& [name, value] : values) {
      SCOPED_TRACE(name + " in round " + std::to_string(round));
      value = name.substr(0, 1) + std::to_string(round);
      WriteBytes(m_dir.Path() / name, File(value));
      for (const auto& [file, expected] : values) {
        ASSERT_EQ(std::u16string(expected.begin(), expected.end()), Value(cache, m_dir.Path() / file))
            << file;
      }
    }
  }
}

TEST_F(ProfileWatchTest, MarkFollowsTheContent) {
  const fs::path path = m_dir.Write("a.ini", File("aaaa"));
  CProfileCache cache;
  const uint64_t first = MarkOf(cache, path);
  EXPECT_NE(0u, first);
  EXPECT_EQ(first, MarkOf(cache, path));
  WriteBytes(path, File("aaaa"));  // the same bytes again
  EXPECT_EQ(first, MarkOf(cache, path));
  WriteBytes(path, File("bbbb"));
  const uint64_t second = MarkOf(cache, path);
  EXPECT_NE(first, second);
  fs::remove(path);
  const uint64_t missing = MarkOf(cache, path);
  EXPECT_NE(second, missing);
  EXPECT_EQ(missing, MarkOf(cache, path));
  const fs::path other = m_dir.Write("b.ini", File("aaaa"));
  EXPECT_NE(MarkOf(cache, other), missing);
  EXPECT_EQ(CProfileCache::kNoFileMark, cache.Mark(u"bare.ini", 8));
  EXPECT_EQ(CProfileCache::kNoFileMark, cache.Mark(nullptr, 0));
}

// The shared cache across fork: the child must not read the parent's queue
// of events, or the parent would miss a change.
TEST_F(ProfileWatchTest, ForkedChildLeavesTheParentsEvents) {
  const fs::path path = m_dir.Write("a.ini", File("aaaa"));
  const std::u16string name = path.u16string();
  const auto read = [&name] {
    char16_t buffer[32];
    const uint32_t n = platform::GetPrivateProfileStringW(u"S", u"k", u"gone", buffer, 32, name.c_str());
    return std::u16string(buffer, n);
  };
  ASSERT_EQ(u"aaaa", read());
  ASSERT_EQ(u"aaaa", read());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct stat before = StatOf(path);
    WriteBytes(path, File("bbbb"));
    SetTimes(path, before);
    ::_exit(read() == u"bbbb" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the child saw its own change";
  EXPECT_EQ(u"bbbb", read()) << "the parent saw the child's change";
}

// A file system mounted over a folder on the way changes what the path names
// without an event on any watched inode. Needs the right to make a mount
// namespace (skipped otherwise); runs in a child, which owns that namespace.
TEST_F(ProfileWatchTest, MountOverTheFolderIsSeen) {
  fs::create_directory(m_dir.Path() / "sub");
  const fs::path path = m_dir.Path() / "sub" / "a.ini";
  WriteBytes(path, File("disk"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(77);
    }
    CProfileCache cache;
    if (Value(cache, path) != u"disk" || Value(cache, path) != u"disk") ::_exit(2);
    if (::mount("none", (m_dir.Path() / "sub").c_str(), "tmpfs", 0, nullptr) != 0) ::_exit(77);
    WriteBytes(path, File("tmpfs"));
    const bool seen = Value(cache, path) == u"tmpfs";
    ::umount((m_dir.Path() / "sub").c_str());
    const bool back = Value(cache, path) == u"disk";
    ::_exit(seen && back ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount here";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
