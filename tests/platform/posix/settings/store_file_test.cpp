// The settings store's file: where it lives, that a damaged file is never
// overwritten, that writes are whole (temporary file and rename) and that
// writers in several threads and processes keep each other's values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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
  // The old value is copied before the change, because setenv and unsetenv may invalidate the
  // pointer that getenv returned. A null value clears the variable, while "" sets it to an empty
  // string.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name;
  // Empty when the variable was not set before, so that the destructor unsets it again instead of
  // leaving it as an empty string.
  std::optional<std::string> m_old;
};

// Binary mode keeps the bytes as they are, for exact comparison. A file that cannot be opened
// gives an empty string, not a failure.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Directory iteration has no fixed order, so the names are sorted to let tests compare the whole
// list. A leftover temporary file would show up here as an extra name.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The handle starts as null and is closed only if the call filled it in, so a refused creation can
// be tested through its error code alone.
int32_t CreateKey(const char16_t* path) {
  platform::KeyHandle key = nullptr;
  const int32_t result = platform::RegCreateKeyW(platform::KeyLocalMachine(), path, &key);
  if (key != nullptr) platform::RegCloseKey(key);
  return result;
}

// Creates the key if need be, then sets the value, and returns the first error met. The handle is
// closed before returning whether or not the value could be set.
int32_t WriteDword(const char16_t* keyPath, const std::u16string& name, uint32_t value) {
  platform::KeyHandle key = nullptr;
  int32_t result = platform::RegCreateKeyW(platform::KeyLocalMachine(), keyPath, &key);
  if (result != 0) return result;
  // Type 4 is REG_DWORD, stored with the low byte first: 1252 = 0x04E4 becomes E4 04 00 00 on any
  // host.
  const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  result = platform::RegSetValueExW(key, name.c_str(), 0, 4, data, 4);
  platform::RegCloseKey(key);
  return result;
}

// The value, or -1 when missing.
int64_t ReadDword(const char16_t* keyPath, const std::u16string& name) {
  platform::KeyHandle key = nullptr;
  if (platform::RegOpenKeyExW(platform::KeyLocalMachine(), keyPath, 0, platform::kKeyRead, &key) != 0) {
    return -1;
  }
  uint8_t data[4] = {};
  // Goes in as the room in the buffer and comes back as the size of the value, so anything that is
  // not four bytes long counts as missing.
  uint32_t size = 4;
  const int32_t result = platform::RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size);
  platform::RegCloseKey(key);
  if (result != 0 || size != 4) return -1;
  // The top byte is widened to 64 bits before the shift, so 0xFFFFFFFF reads as 4294967295 and
  // cannot be mistaken for the -1 of a missing value.
  return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<int64_t>(data[3]) << 24);
}

class RegistryFile : public ::testing::Test {
 protected:
  // The "store" folder is not created here: tests that place a file by hand make it first, the
  // others leave that to the first write.
  fs::path Store() const { return m_folder.Path() / "store" / "registry"; }

  // Must be declared before m_env, whose initializer calls Store() and so needs the folder's path.
  // Destruction runs the other way round, so the variable is restored while the folder object
  // still exists.
  TempDir m_folder;
  ScopedEnv m_env{"MEMID3V1_REGISTRY_FILE", Store().c_str()};
};

// The store's own variable wins, then XDG_CONFIG_HOME, then .config below HOME. An empty variable
// counts as unset, and a relative XDG_CONFIG_HOME is passed over for HOME. With none of them the
// path is empty.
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
    // The three guards last for one row, so the path is worked out while they are in force and no
    // row sees the variables of the one before.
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
  // The mask drops the file type bits and leaves the permissions: the folder is open to its owner
  // alone, and so is the file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(Store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry", "registry.lock"}))
      << "no temporary file is left";
}

// The text lacks the "MemID3V1 registry 1" line at its start, so it is refused as a whole even
// though its second line looks like a key. Reading reports the damage too, instead of treating the
// key as missing.
TEST_F(RegistryFile, ADamagedStoreIsNeverOverwritten) {
  fs::create_directories(Store().parent_path());
  const std::string garbage = "This is not a settings store.\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n";
  std::ofstream(Store(), std::ios::binary) << garbage;
  platform::KeyHandle key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), u"SOFTWARE", 0, platform::kKeyRead, &key),
            platform::kErrorBadDb);
  EXPECT_EQ(CreateKey(u"SOFTWARE\\New"), platform::kErrorBadDb);
  EXPECT_EQ(ReadText(Store()), garbage);
  // The refused creation still leaves its lock file behind, but no temporary file.
  EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry", "registry.lock"}));

  // A handle opened before the damage cannot write either.
  fs::remove(Store());
  // With the damaged file gone this starts a new store, and the handle stays open while the file
  // is damaged again underneath it. The write below must therefore look at the file anew and not
  // trust what was read when the key was opened.
  ASSERT_EQ(platform::RegCreateKeyW(platform::KeyLocalMachine(), u"SOFTWARE\\K", &key), 0);
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << garbage;
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(platform::RegSetValueExW(key, u"v", 0, 4, data, 4), platform::kErrorBadDb);
  platform::RegCloseKey(key);
  EXPECT_EQ(ReadText(Store()), garbage);
}

// The store's path itself is made a directory here. Opening reports a damaged store; for creating,
// any error will do, as long as the directory stays.
TEST_F(RegistryFile, AFolderInPlaceOfTheStoreIsRefused) {
  fs::create_directories(Store());
  platform::KeyHandle key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExW(platform::KeyLocalMachine(), u"SOFTWARE", 0, platform::kKeyRead, &key),
            platform::kErrorBadDb);
  EXPECT_NE(CreateKey(u"SOFTWARE\\New"), 0);
  EXPECT_TRUE(fs::is_directory(Store()));
}

// Key names match without regard to case, and the spelling already in the file is kept: writes to
// SOFTWARE\A land under "software". The comparison of the full text also pins the layout: B gets a
// section without values because its subkey C needs a parent, and a2 joins A's section although it
// was written after B\C.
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
  EXPECT_EQ(ReadText(Store()),
            "MemID3V1 registry 1\n"
            "\n[HKEY_LOCAL_MACHINE\\software]\n\"Hand\"=dword:00000007\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\A]\n\"a\"=dword:00000001\n\"a2\"=dword:00000002\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\B]\n"
            "\n[HKEY_LOCAL_MACHINE\\software\\B\\C]\n\"c\"=dword:00000003\n");
}

// A write replaces the file by a rename, and a newly made store gets 0600, so the 0644 set here
// survives only if the old mode is carried over to the new file.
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
    // Clears what the previous row left. Removing does not follow links, so the link in the store
    // folder goes by itself and the other folder needs its own call.
    fs::remove_all(Store().parent_path());
    fs::remove_all(elsewhere);
    fs::create_directories(Store().parent_path());
    fs::create_directories(elsewhere);
    if (row.bTargetExists) {
      std::ofstream(target, std::ios::binary)
          << "MemID3V1 registry 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
             "\"Old\"=dword:00000005\n";
    }
    // A relative link is resolved from the folder that holds it: "real-registry" from elsewhere,
    // and "../elsewhere/hop" from the store's folder.
    fs::create_symlink("real-registry", elsewhere / "hop");
    fs::create_symlink("../elsewhere/hop", Store());

    ASSERT_EQ(WriteDword(u"SOFTWARE", u"New", 6), 0);
    // A rename onto the store's own name would put a plain file in place of the link, so both
    // links are checked to be still there with the path unchanged.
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
    // The link is alone here: a lock beside it would not be shared with writers that reach the
    // target by another path.
    EXPECT_EQ(FolderEntries(Store().parent_path()), (std::vector<std::string>{"registry"}));
  }
}

// "registry" leads to "other" and back, so there is no target to write. The error is an I/O
// failure, not the one for a damaged store, and is_symlink looks at the link without following it.
TEST_F(RegistryFile, ALinkLoopIsRefused) {
  fs::create_directories(Store().parent_path());
  fs::create_symlink("other", Store());
  fs::create_symlink("registry", Store().parent_path() / "other");
  EXPECT_EQ(WriteDword(u"SOFTWARE", u"v", 1), platform::kErrorRegistryIoFailed);
  EXPECT_TRUE(fs::is_symlink(Store()));
}

TEST_F(RegistryFile, AByteOrderMarkIsReadAndKept) {
  fs::create_directories(Store().parent_path());
  std::ofstream(Store(), std::ios::binary)
      << "\xEF\xBB\xBFMemID3V1 registry 1\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
         "\"Default CP\"=dword:000004e4\n";
  // 0x4e4 is 4 * 256 + 14 * 16 + 4 = 1252. Finding it shows that the mark does not hide the header
  // line that follows; the same read after the write shows that the rewrite kept the value.
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", u"Default CP"), 1252);
  ASSERT_EQ(WriteDword(u"SOFTWARE\\Other", u"v", 1), 0);
  const std::string text = ReadText(Store());
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", u"Default CP"), 1252);
  EXPECT_EQ(ReadDword(u"SOFTWARE\\Other", u"v"), 1);
}

// Each write puts out the whole store, so a writer working from an outdated copy would drop what
// others added in between. Every value has its own name and number, such as t3v7 = 3007, so a lost
// or mixed-up one shows.
TEST_F(RegistryFile, WritersInThreadsKeepEachOthersValues) {
  constexpr int kThreads = 8;
  constexpr int kValuesEach = 20;
  std::atomic<bool> done{false};
  std::atomic<int> wholeReads{0};
  std::atomic<int> brokenReads{0};
  // A reader beside the writers only ever sees whole stores.
  std::thread reader([&] {
    while (!done) {
      // Before the first write there is no file and the text is empty. That has to parse as a
      // store as well, or it would count as a broken read.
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
        if (WriteDword(u"SOFTWARE\\Threads", name, static_cast<uint32_t>(t * 1000 + i)) != 0) ++failures;
      }
    });
  }
  // The writers are joined before the flag is set, so the reader runs beside them to the end; it
  // is joined in turn before its counts are checked.
  for (std::thread& writer : writers) writer.join();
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

// The same check across processes, where a lock held only in one process's memory would not help.
// A child reports through its exit status, since a failed expectation there would be recorded in
// its own copy of the test. It leaves by _exit, which skips the destructors and exit handlers it
// inherited from the parent.
TEST_F(RegistryFile, WritersInProcessesKeepEachOthersValues) {
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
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
  // Waits for each child before any value is read. A child that was killed by a signal fails here
  // just like one that reported a failed write.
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

}  // namespace
