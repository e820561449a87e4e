// The settings store's file: where it lives, that a damaged file is never
// overwritten, that writes are whole (temporary file and rename: a reader
// without the lock sees the store before or after a write, a write cut short
// leaves the old store) and that writers in several threads and processes
// keep each other's values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/settings/store_file.h"
#include "platform/posix/settings/store_format.h"
#include "common/utf.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null value unsets the variable, while "" sets it to an empty string. RegistryFileLocation
  // has rows for both.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back the old value, or unsets the variable if it did not exist before, so one test's
  // paths do not leak into the next.
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name;
  // Holds no value if the variable was unset, which is not the same as having been set to an empty
  // string.
  std::optional<std::string> m_old;
};

// Reads the file directly, without taking the store's lock. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because directory_iterator gives entries in no fixed order. The tests compare the whole
// list, so a leftover temporary file shows up as an extra name.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int32_t CreateKey(const char16_t* path) {
  platform::KeyHandle key = nullptr;
  const int32_t result = platform::RegCreateKeyW(platform::KeyLocalMachine(), path, &key);
  if (key != nullptr) platform::RegCloseKey(key);
  return result;
}

// Creates the key if needed, then sets the value through its handle. Returns the first code that
// is not 0, and closes the handle on both outcomes of the set.
int32_t WriteDword(const char16_t* keyPath, const std::u16string& name, uint32_t value) {
  platform::KeyHandle key = nullptr;
  int32_t result = platform::RegCreateKeyW(platform::KeyLocalMachine(), keyPath, &key);
  if (result != 0) return result;
  // Least significant byte first: 1252 (0x04E4) becomes E4 04 00 00. ReadDword and DwordIn put the
  // bytes together in the same order.
  const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  result = platform::RegSetValueExW(key, name.c_str(), 0, 4, data, 4);
  platform::RegCloseKey(key);
  return result;
}

// The value, or -1 when missing.
int64_t ReadDword(const char16_t* keyPath, const std::u16string& name) {
  // The key is opened, not created, so looking for a missing key does not bring a store into
  // being. FirstWriteMakesThePrivateFolderAndFile relies on this.
  platform::KeyHandle key = nullptr;
  if (platform::RegOpenKeyExW(platform::KeyLocalMachine(), keyPath, 0, platform::kKeyRead, &key) != 0) {
    return -1;
  }
  uint8_t data[4] = {};
  uint32_t size = 4;
  // The type is not asked for, so a value of another type that is four bytes long would also be
  // read as a number.
  const int32_t result = platform::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size);
  platform::RegCloseKey(key);
  if (result != 0 || size != 4) return -1;
  // The top byte is widened to 64 bits before the shift, so 00 00 00 80 reads as 2147483648 and
  // not as a negative number. That keeps -1 free to mean missing.
  return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<int64_t>(data[3]) << 24);
}

// Gives each test its own temporary folder and points the registry functions at a store inside it,
// so the user's real settings are not touched. Child processes made by fork inherit the variable
// and so share the store.
class RegistryFile : public ::testing::Test {
 protected:
  // The "store" folder is not made here. A test either creates it to place a file of its own or
  // leaves that to the first write.
  fs::path Store() const { return m_folder.Path() / "store" / "registry"; }

  // Must be declared before m_env, whose initializer calls Store() and so needs the folder's path.
  // Destruction runs the other way: the environment is restored first, then the folder object
  // goes.
  TempDir m_folder;
  ScopedEnv m_env{"MEMID3V1_REGISTRY_FILE", Store().c_str()};
};

// The variable for the file wins, then XDG_CONFIG_HOME, then .config under HOME. An empty variable
// counts as unset, a relative XDG_CONFIG_HOME is passed over, and with nothing to go on the path
// is empty.
TEST(RegistryFileLocation, FollowsTheEnvironment) {
  struct Row {
    const char* file;
    const char* config;
    const char* home;
    const char* expected;
  };
  const Row rows[] = {
      {"/tmp/x/registry", "/cfg", "/home/u", "/tmp/x/registry"},
      {"", "/cfg", "/home/u", "/cfg/MemID3V1/registry"},
      {nullptr, "/cfg", "/home/u", "/cfg/MemID3V1/registry"},
      {nullptr, "relative/cfg", "/home/u", "/home/u/.config/MemID3V1/registry"},
      {nullptr, "", "/home/u", "/home/u/.config/MemID3V1/registry"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/MemID3V1/registry"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Row& row : rows) {
    // The three guards live for one pass of the loop, so every row starts from the original
    // environment, and a null in the row really clears a variable the machine running the test may
    // have set.
    ScopedEnv file("MEMID3V1_REGISTRY_FILE", row.file);
    ScopedEnv config("XDG_CONFIG_HOME", row.config);
    ScopedEnv home("HOME", row.home);
    EXPECT_EQ(platform::posix::RegistryStorePath(), row.expected);
  }
}

TEST_F(RegistryFile, FirstWriteMakesThePrivateFolderAndFile) {
  ASSERT_FALSE(fs::exists(Store().parent_path()));
  EXPECT_EQ(ReadDword(u"SOFTWARE\\T", u"v"), -1);
  EXPECT_FALSE(fs::exists(Store())) << "reading writes nothing";
  ASSERT_EQ(WriteDword(u"SOFTWARE\\T", u"v", 42), 0);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\T", u"v"), 42);
  struct stat st;
  ASSERT_EQ(::stat(Store().parent_path().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions: the
  // folder is open to its owner alone, as is the file below.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(Store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry", "registry.lock"}))
      << "no temporary file is left";
}

TEST_F(RegistryFile, ADamagedStoreIsNeverOverwritten) {
  fs::create_directories(Store().parent_path());
  // The second line looks like a key of a real store, so code that merely skipped the bad first
  // line would find SOFTWARE and carry on.
  const std::string garbage = "This is not a settings store.\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n";
  std::ofstream(Store(), std::ios::binary) << garbage;
  platform::KeyHandle key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), u"SOFTWARE", 0, platform::kKeyRead, &key),
            platform::kErrorBadDb);
  EXPECT_EQ(CreateKey(u"SOFTWARE\\New"), platform::kErrorBadDb);
  EXPECT_EQ(ReadText(Store()), garbage);
  EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry", "registry.lock"}));

  // A handle opened before the damage cannot write either.
  fs::remove(Store());
  // With the damaged file gone, this create starts a new store and yields a valid handle. The file
  // is then damaged behind the handle's back, so the set below must look at the file again before
  // writing.
  ASSERT_EQ(platform::RegCreateKeyW(platform::KeyLocalMachine(), u"SOFTWARE\\K", &key), 0);
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << garbage;
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(platform::RegSetValueExW(key, u"v", 0, 4, data, 4), platform::kErrorBadDb);
  platform::RegCloseKey(key);
  EXPECT_EQ(ReadText(Store()), garbage);
}

TEST_F(RegistryFile, AFolderInPlaceOfTheStoreIsRefused) {
  fs::create_directories(Store());
  platform::KeyHandle key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), u"SOFTWARE", 0, platform::kKeyRead, &key),
            platform::kErrorBadDb);
  // Unlike the read above, the create is only required to fail; which error it gives is left open.
  EXPECT_NE(CreateKey(u"SOFTWARE\\New"), 0);
  EXPECT_TRUE(fs::is_directory(Store()));
}

TEST_F(RegistryFile, WritesKeepEverythingElse) {
  fs::create_directories(Store().parent_path());
  // A key written by hand, in another case, with a value of its own.
  std::ofstream(Store(), std::ios::binary) << "MemID3V1 registry 1\n"
                                              "[HKEY_LOCAL_MACHINE\\software]\n"
                                              "\"Hand\"=dword:00000007\n";
  ASSERT_EQ(WriteDword(u"SOFTWARE\\A", u"a", 1), 0);
  ASSERT_EQ(WriteDword(u"SOFTWARE\\B\\C", u"c", 3), 0);
  ASSERT_EQ(WriteDword(u"SOFTWARE\\A", u"a2", 2), 0);
  EXPECT_EQ(ReadDword(u"SOFTWARE", u"Hand"), 7);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\A", u"a"), 1);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\A", u"a2"), 2);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\B\\C", u"c"), 3);
  // The key is found regardless of case and keeps the spelling in the file, so new subkeys appear
  // under "software". B is stored without values because it is the parent of C, and "a2" joins "a"
  // although C was written in between.
  EXPECT_EQ(ReadText(Store()),
            "MemID3V1 registry 1\n"
            "\n[HKEY_LOCAL_MACHINE\\software]\n\"Hand\"=dword:00000007\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\A]\n\"a\"=dword:00000001\n\"a2\"=dword:00000002\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\B]\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\B\\C]\n\"c\"=dword:00000003\n");
}

// A write puts a new file in place of the old one, so the mode has to be carried over. Without
// that, the 0644 set here would fall back to the 0600 of a newly made store.
TEST_F(RegistryFile, KeepsThePermissionsOfTheStore) {
  ASSERT_EQ(WriteDword(u"SOFTWARE", u"v", 1), 0);
  ASSERT_EQ(::chmod(Store().c_str(), 0644), 0);
  ASSERT_EQ(WriteDword(u"SOFTWARE", u"v", 2), 0);
  struct stat st;
  ASSERT_EQ(::stat(Store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(RegistryFile, AWriteThroughALinkChangesItsTarget) {
  // The store's name is a relative link to a link in another folder, which
  // leads to the file; a link that leads nowhere yet gets its file made.
  struct Row {
    const char* name;
    bool bTargetExists;
  };
  const Row rows[] = {{"target exists", true}, {"target not made yet", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path elsewhere = m_folder.Path() / "elsewhere";
    const fs::path target = elsewhere / "real-registry";
    // Both folders are rebuilt for each row, so the second row cannot find the target, links or
    // lock file of the first.
    fs::remove_all(Store().parent_path());
    fs::remove_all(elsewhere);
    fs::create_directories(Store().parent_path());
    fs::create_directories(elsewhere);
    if (row.bTargetExists) {
      std::ofstream(target, std::ios::binary)
          << "MemID3V1 registry 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
             "\"Old\"=dword:00000005\n";
    }
    // A relative link is resolved from the folder that holds it, so this one leads to
    // elsewhere/real-registry, and the next climbs out of "store" first. Resolving either from the
    // working directory would miss the target.
    fs::create_symlink("real-registry", elsewhere / "hop");
    fs::create_symlink("../elsewhere/hop", Store());

    ASSERT_EQ(WriteDword(u"SOFTWARE", u"New", 6), 0);
    // Renaming a new file onto the store's own name would replace the link with a plain file and
    // leave the target stale. The checks here and on the hop rule that out.
    EXPECT_TRUE(fs::is_symlink(Store()));
    EXPECT_EQ(fs::read_symlink(Store()), "../elsewhere/hop");
    EXPECT_TRUE(fs::is_symlink(elsewhere / "hop"));
    EXPECT_EQ(ReadDword(u"SOFTWARE", u"New"), 6);
    EXPECT_EQ(ReadDword(u"SOFTWARE", u"Old"), row.bTargetExists ? 5 : -1);
    EXPECT_NE(ReadText(target).find("\"New\"=dword:00000006"), std::string::npos)
        << ReadText(target);
    // The lock and the temporary file live beside the target.
    EXPECT_EQ(FolderEntries(elsewhere),
              (std::vector<std::string>{"hop", "real-registry", "real-registry.lock"}));
    EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry"}));
  }
}

// The two links name each other, so following them never reaches a file. The write must give up
// with an I/O error, not the bad-store code, and must not replace the link.
TEST_F(RegistryFile, ALinkLoopIsRefused) {
  fs::create_directories(Store().parent_path());
  fs::create_symlink("other", Store());
  fs::create_symlink("registry", Store().parent_path() / "other");
  EXPECT_EQ(WriteDword(u"SOFTWARE", u"v", 1), platform::kErrorRegistryIoFailed);
  EXPECT_TRUE(fs::is_symlink(Store()));
}

TEST_F(RegistryFile, AByteOrderMarkIsReadAndKept) {
  fs::create_directories(Store().parent_path());
  // The escape \xBF ends at the M because M is not a hexadecimal digit. A text starting with A to
  // F would be swallowed into the escape.
  std::ofstream(Store(), std::ios::binary)
      << "\xEF\xBB\xBFMemID3V1 registry 1\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
         "\"Default CP\"=dword:000004e4\n";
  // 0x4e4 is 4 * 256 + 14 * 16 + 4 = 1252. Finding it shows that the mark does not spoil the
  // header line that follows it.
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", u"Default CP"), 1252);
  ASSERT_EQ(WriteDword(u"SOFTWARE\\Other", u"v", 1), 0);
  const std::string text = ReadText(Store());
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", u"Default CP"), 1252);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Other", u"v"), 1);
}

// Each write has to read the store, add its value and replace the file as one step under the lock.
// If two writers started from the same old store, the later one would drop the other's value, and
// the final loop would find it missing.
TEST_F(RegistryFile, WritersInThreadsKeepEachOthersValues) {
  constexpr int kThreads = 8;
  constexpr int kValuesEach = 20;
  std::atomic<bool> done{false};
  std::atomic<int> wholeReads{0};
  std::atomic<int> brokenReads{0};
  // A reader beside the writers only ever sees whole stores.
  std::thread reader([&] {
    while (!done) {
      const std::string text = ReadText(Store());
      platform::posix::CRegistryStore store;
      if (platform::posix::ParseRegistryStore(text, &store)) {
        ++wholeReads;
      } else {
        ++brokenReads;
      }
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t, &failures] {
      for (int i = 0; i < kValuesEach; ++i) {
        const std::u16string name = utf::Utf8ToUtf16("t" + std::to_string(t) + "v" + std::to_string(i));
        // Thread 3 writes 3007 under "t3v7". With fewer than 1000 values per thread no two numbers
        // coincide, so a value stored under the wrong name is noticed.
        if (WriteDword(u"SOFTWARE\\Threads", name, static_cast<uint32_t>(t * 1000 + i)) != 0) ++failures;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  // Set after the writers are joined, so the reader keeps running beside them until the last
  // write.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(brokenReads, 0);
  EXPECT_GT(wholeReads, 0);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kValuesEach; ++i) {
      const std::u16string name = utf::Utf8ToUtf16("t" + std::to_string(t) + "v" + std::to_string(i));
      EXPECT_EQ(ReadDword(u"SOFTWARE\\Threads", name), t * 1000 + i);
    }
  }
}

TEST_F(RegistryFile, WritersInProcessesKeepEachOthersValues) {
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which skips the fixture's destructors and the test
    // framework's own exit work; otherwise the child could remove the temporary folder while the
    // others still use it. A failed write is reported through the exit status.
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kValuesEach; ++i) {
        const std::u16string name = utf::Utf8ToUtf16("p" + std::to_string(p) + "v" + std::to_string(i));
        if (WriteDword(u"SOFTWARE\\Processes", name, static_cast<uint32_t>(p * 1000 + i)) != 0) failed = 1;
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kValuesEach; ++i) {
      const std::u16string name = utf::Utf8ToUtf16("p" + std::to_string(p) + "v" + std::to_string(i));
      EXPECT_EQ(ReadDword(u"SOFTWARE\\Processes", name), p * 1000 + i);
    }
  }
  EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry", "registry.lock"}));
}

// ---- Whole replacement ----------------------------------------------------

std::u16string Name(const std::string& prefix, int i) {
  return utf::Utf8ToUtf16(prefix + std::to_string(i));
}

// The dword of a value in a store read from its text, or -1 when missing.
int64_t DwordIn(platform::posix::CRegistryStore& store, const std::u16string& keyPath,
                const std::u16string& name) {
  // Works on a store already parsed, unlike ReadDword, so many values can be checked against one
  // snapshot of the file. The root key's name is added here because stored paths are full ones.
  platform::posix::StoredKey* key = store.FindKey(u"HKEY_LOCAL_MACHINE\\" + keyPath);
  platform::posix::StoredValue* value = key != nullptr ? key->FindValue(name) : nullptr;
  if (value == nullptr || value->data.size() != 4) return -1;
  const std::vector<uint8_t>& d = value->data;
  return d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<int64_t>(d[3]) << 24);
}

// A store of some size: values before and after the key the writers add to,
// so that a store cut anywhere lacks some of them.
constexpr int kSeedValues = 300;

// Builds the store in memory and writes it in the form FormatRegistryStore gives, which lets the
// reader test compare a file's text with its own parsed and reformatted copy. It takes no lock, so
// call it before any writer starts.
void WriteSeedStore(const fs::path& file) {
  platform::posix::CRegistryStore store;
  auto key = [&store](const std::u16string& path) -> std::vector<platform::posix::StoredValue>& {
    bool added = false;
    return store.AddKey(u"HKEY_LOCAL_MACHINE\\" + path, &added).values;
  };
  auto seed = [](std::vector<platform::posix::StoredValue>& values, const std::string& prefix) {
    for (int i = 0; i < kSeedValues; ++i) {
      // The value is its own index: 299 is stored as 2B 01 00 00. Two bytes are enough for
      // kSeedValues.
      values.push_back({Name(prefix, i), 4, {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 0}});
    }
  };
  key(u"SOFTWARE");
  seed(key(u"SOFTWARE\\Head"), "head");
  // Left empty and placed between Head and Tail, so the writers' values grow in the middle of the
  // file and the tail moves with each write.
  key(u"SOFTWARE\\Writers");
  seed(key(u"SOFTWARE\\Tail"), "tail");
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << platform::posix::FormatRegistryStore(store);
}

TEST_F(RegistryFile, AReaderWithoutTheLockSeesOnlyWholeStores) {
  WriteSeedStore(Store());
  // Writers of this process and of others, each adding its values one write
  // at a time; counters in memory the processes share tell the reader how
  // many writes of each have returned.
  constexpr int kThreads = 4;
  constexpr int kProcesses = 3;
  constexpr int kWriters = kThreads + kProcesses;
  constexpr int kWritesEach = 25;
  // The counters are shared between processes. An atomic that fell back on a lock would use one
  // private to each process and protect nothing.
  static_assert(std::atomic<int>::is_always_lock_free);
  // Mapped before the forks, so parent and children count in the same memory. An ordinary variable
  // would be copied into each child, and its changes would not reach the reader.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int>) * kWriters, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* done = new (shared) std::atomic<int>[kWriters]();
  auto writerName = [](int writer, int i) { return Name("w" + std::to_string(writer) + "v", i); };
  auto writeAll = [&](int writer) {
    bool ok = true;
    for (int i = 0; i < kWritesEach; ++i) {
      // The write stands before "&& ok", so it still runs after an earlier failure, and one
      // failure is enough to make the result false.
      ok = WriteDword(u"SOFTWARE\\Writers", writerName(writer, i),
                      static_cast<uint32_t>(writer * 1000 + i)) == 0 && ok;
      // Counted after the write has returned. The release pairs with the reader's acquire load, so
      // a count of 5 means writes 0 to 4 were finished before the reader opens the file.
      done[writer].fetch_add(1, std::memory_order_release);
    }
    return ok;
  };

  // The processes first, held until the threads run too (fork before threads).
  int gate[2];
  // Nothing is ever sent through the pipe. The children wait in read until the last write end is
  // closed, which gives them end of file and starts them together.
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must close its own copy of the write end, or its read would never reach end of
    // file. It then retries only when a signal interrupts the read. Process p takes writer number
    // kThreads + p, here 4 to 6.
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(writeAll(kThreads + p) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);

  std::atomic<bool> writing{true};
  int reads = 0;
  // Not atomic: the reader thread alone uses it while running, and the main thread reads it after
  // the join. The same goes for the count of reads.
  std::string failure;  // the first store that was not whole
  std::thread fileReader([&] {
    std::set<std::u16string> seen;
    while (writing.load() && failure.empty()) {
      int before[kWriters];
      // The counters must be read before the file. The other way round, a write finishing in
      // between would be counted but absent from the text, and a correct store would be reported
      // as broken.
      for (int w = 0; w < kWriters; ++w) before[w] = done[w].load(std::memory_order_acquire);
      const std::string text = ReadText(Store());
      ++reads;
      platform::posix::CRegistryStore store;
      // A missing file also arrives here as an empty text, and the seeded store must never be
      // missing, not even for a moment during a replacement.
      if (text.empty() || !platform::posix::ParseRegistryStore(text, &store)) {
        failure = "not a whole store: \"" + text.substr(0, 200) + "\"";
        break;
      }
      // Parsing alone might accept a text with lines lost or left over. Formatting the parsed
      // store again must give the same bytes.
      if (platform::posix::FormatRegistryStore(store) != text) {
        failure = "more or less than one store";
        break;
      }
      for (int i = 0; i < kSeedValues && failure.empty(); ++i) {
        if (DwordIn(store, u"SOFTWARE\\Head", Name("head", i)) != i ||
            DwordIn(store, u"SOFTWARE\\Tail", Name("tail", i)) != i) {
          failure = "a value written before the writers started is missing";
        }
      }
      for (int w = 0; w < kWriters && failure.empty(); ++w) {
        for (int i = 0; i < kWritesEach; ++i) {
          const std::u16string name = writerName(w, i);
          const int64_t value = DwordIn(store, u"SOFTWARE\\Writers", name);
          const bool returned = i < before[w];
          // A missing value is fine while its write is still under way. It is an error once i <
          // before[w], or once an earlier pass has seen the value, since that would mean the store
          // went back in time.
          if (value == -1 && (returned || seen.count(name) != 0)) {
            failure = "a value whose write had returned or that was read before is missing";
            break;
          }
          if (value != -1 && value != w * 1000 + i) {
            failure = "a value reads wrong";
            break;
          }
          if (value != -1) seen.insert(name);
        }
      }
    }
  });
  // The registry functions read without the lock as well.
  std::atomic<int> missedReads{0};
  std::thread keyReader([&] {
    while (writing.load()) {
      // Looks up the last value of Tail, 299, through the registry functions. It was there before
      // the writers began, so a read that fails at any moment is counted.
      if (ReadDword(u"SOFTWARE\\Tail", Name("tail", kSeedValues - 1)) != kSeedValues - 1) {
        ++missedReads;
      }
    }
  });

  std::vector<std::thread> writers;
  std::atomic<int> failedWriters{0};
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      if (!writeAll(t)) ++failedWriters;
    });
  }
  ::close(gate[1]);  // the processes go
  for (std::thread& writer : writers) writer.join();
  for (const pid_t pid : children) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Cleared after the threads are joined and the processes waited for, so both readers cover the
  // whole time of writing. The shared memory is unmapped only after the readers have stopped using
  // it.
  writing = false;
  fileReader.join();
  keyReader.join();
  ::munmap(shared, sizeof(std::atomic<int>) * kWriters);

  EXPECT_EQ(failedWriters, 0);
  EXPECT_EQ(failure, "") << "after " << reads << " reads";
  EXPECT_EQ(missedReads, 0);
  EXPECT_GT(reads, 0);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kWritesEach; ++i) {
      EXPECT_EQ(ReadDword(u"SOFTWARE\\Writers", writerName(w, i)), w * 1000 + i);
    }
  }
}

TEST_F(RegistryFile, AWriteReplacesTheStoreFileAndLeavesTheOldOneWhole) {
  // A reader that opened the store before a write reads the old store to its
  // end: the write made a new file and left the old one as it was.
  WriteSeedStore(Store());
  const std::string old = ReadText(Store());
  // An open descriptor stays with the file it was opened on, whatever later takes over the name. A
  // write that changed the file in place would show up in the bytes read below.
  const int held = ::open(Store().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(WriteDword(u"SOFTWARE\\Writers", u"new", 1), 0);
  std::string still;
  char buffer[4096];
  for (ssize_t n; (n = ::read(held, buffer, sizeof buffer)) > 0;) still.append(buffer, n);
  ::close(held);
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not two whole stores.
  EXPECT_TRUE(still == old) << "the old store reads " << still.size() << " bytes of " << old.size();
  EXPECT_TRUE(ReadText(Store()) != old);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Writers", u"new"), 1);
}

TEST_F(RegistryFile, AWriteCutShortByTheFileSizeLimitLeavesTheOldStore) {
  // A child process may write files of half the store's size only; it adds a
  // value that makes the store larger. Whether the write fails (EFBIG) or the
  // writer is killed by SIGXFSZ, the store stays as it was.
  struct Row {
    const char* name;
    // With the signal ignored, a write past the limit returns an error the writer can handle. With
    // its default action, the signal ends the process in the middle of the write.
    bool bSignalIgnored;
  };
  const Row rows[] = {{"the write fails", true}, {"the writer is killed", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Store().parent_path());
    WriteSeedStore(Store());
    const std::string old = ReadText(Store());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (row.bSignalIgnored) ::signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limit, in bytes. It is set in the child, so the parent can still write
      // stores of full size afterwards.
      const rlimit limit{old.size() / 2, old.size() / 2};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
      platform::KeyHandle key = nullptr;
      // The seeded store already holds this key, so getting a handle needs no rewrite, which the
      // limit would stop.
      if (platform::RegCreateKeyW(platform::KeyLocalMachine(), u"SOFTWARE\\Writers", &key) != 0) {
        ::_exit(4);
      }
      // As many bytes as the whole old store, so the new text is well past the limit wherever the
      // value ends up. The exit status names the step that went wrong: 3 the limit, 4 the key, 5
      // an unexpected result of the set.
      const std::vector<uint8_t> large(old.size(), 0xAB);
      const int32_t result = platform::RegSetValueExW(key, u"large", 0, 3, large.data(),
                                                      static_cast<uint32_t>(large.size()));
      ::_exit(result == platform::kErrorRegistryIoFailed ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (row.bSignalIgnored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_EQ(FolderEntries(Store().parent_path()),
                (std::vector<std::string>{"registry", "registry.lock"}))
          << "the part written is removed";
    } else {
      // A killed writer gets no chance to remove its temporary file, so the folder's contents are
      // not checked in this case.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    }
    EXPECT_TRUE(ReadText(Store()) == old) << "the store changed";
    EXPECT_EQ(ReadDword(u"SOFTWARE\\Tail", Name("tail", kSeedValues - 1)), kSeedValues - 1);
    // The next write goes through and keeps everything.
    ASSERT_EQ(WriteDword(u"SOFTWARE\\Writers", u"after", 2), 0);
    // After the killed writer this also shows that its lock and any leftover part do not block the
    // next write.
    EXPECT_EQ(ReadDword(u"SOFTWARE\\Writers", u"after"), 2);
    EXPECT_EQ(ReadDword(u"SOFTWARE\\Head", Name("head", 0)), 0);
    EXPECT_EQ(ReadDword(u"SOFTWARE\\Tail", Name("tail", kSeedValues - 1)), kSeedValues - 1);
  }
}

}  // namespace
