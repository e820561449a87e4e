// Runs the built id3v1tag as a user would: a copy of the tool, the module, the
// runtime libraries and the genre list in a folder of their own (so that tests
// of other programs that write a genre file beside themselves cannot change
// what the tool reads), and a fresh work folder for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/process_runner.h"
#include "host/module_loader.h"
#include "support/temp_dir.h"

namespace cli_test {

namespace fs = std::filesystem;

// A path as the tool prints and takes it: UTF-8.
inline std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// count silent MPEG-1 Layer III frames: 128 kbit/s, 44.1 kHz, 417 bytes each.
inline std::string Frames(int count) {
  std::string frame(417, '\0');
  frame[0] = '\xFF', frame[1] = '\xFB', frame[2] = '\x90', frame[3] = '\x64';
  std::string audio;
  for (int i = 0; i < count; ++i) audio += frame;
  return audio;
}

// An ID3v1 block made by the test itself; track < 0 makes an ID3v1.0 block
// whose comment may use all 30 bytes.
struct Id3v1 {
  std::string title, artist, album, year, comment;
  int track = -1;
  int genre = 12;
};

inline std::string Block(const Id3v1& tag) {
  std::string block(128, '\0');
  auto put = [&block](size_t offset, size_t width, const std::string& text) {
    block.replace(offset, std::min(width, text.size()), text.substr(0, width));
  };
  put(0, 3, "TAG");
  put(3, 30, tag.title);
  put(33, 30, tag.artist);
  put(63, 30, tag.album);
  put(93, 4, tag.year);
  put(97, tag.track >= 0 ? 28 : 30, tag.comment);
  if (tag.track >= 0) block[125] = '\0', block[126] = static_cast<char>(tag.track);
  block[127] = static_cast<char>(tag.genre);
  return block;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether (ASCII) name a comes before b in the tool's listings: on Windows as
// dir shows them (ordinal with letters compared as capitals, as
// CompareStringOrdinal ignoring case), elsewhere by byte value.
inline bool ListedBefore(const std::string& a, const std::string& b) {
#ifdef _WIN32
  auto capitals = [](std::string name) {
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
  };
  const std::string keyA = capitals(a), keyB = capitals(b);
  return keyA != keyB ? keyA < keyB : a < b;
#else
  return a < b;
#endif
}

// Equal bytes, or where they first differ (files are too long to print).
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at;
}

// Waits for something another process does (a file it makes, a message it
// prints); false when it has not happened within a minute.
inline bool WaitUntil(const std::function<bool()>& happened) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!happened()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// One JSON value per line of the tool's output.
inline std::vector<nlohmann::json> JsonLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// The random choices of a test that kills the tool: seeded from
// MEMID3V1_KILL_SEED to replay a run, else at random; the seed is printed and
// recorded with the test's result.
inline std::mt19937 KillTestRandom() {
  const char* given = std::getenv("MEMID3V1_KILL_SEED");
  const unsigned seed =
      given != nullptr ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
  std::cout << "MEMID3V1_KILL_SEED=" << seed << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return std::mt19937(seed);
}

class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_install = std::make_unique<TempDir>();
    const fs::path from = ProgramFolder();
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      const std::string extension = entry.path().extension().string();
      if (name == ProgramFileName("id3v1tag") || name == ProgramFileName("id3v1tag-test-hooks") ||
          name == ModuleFileName("MemID3V1") || name == ModuleFileName("QVBase") ||
          name == ModuleFileName("MemID3V1System") ||
          extension == ".dll") {
        fs::copy_file(entry.path(), s_install->Path() / name);
      }
    }
    fs::copy_file(from / "cli-test-data" / "DbParams.ini", s_install->Path() / "DbParams.ini");
  }
  static void TearDownTestSuite() { s_install.reset(); }

  // Runs the tool in the work folder.
  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunProgram("id3v1tag", arguments);
  }
  // Runs the tool with its output sent elsewhere (process_runner.h).
  ProcessResult RunWithStreams(Streams streams, const std::vector<std::string>& arguments) const {
    return RunProgram("id3v1tag", arguments, {}, streams);
  }
  // The test build of the tool, its hooks doing what the list of actions
  // says (tests/cli/test_hooks.cpp).
  ProcessResult RunWithHooks(const std::string& hooks,
                             const std::vector<std::string>& arguments) const {
    return RunProgram("id3v1tag-test-hooks", arguments, {{"ID3V1TAG_TEST_HOOKS", hooks}});
  }
  // The variant of the tool that appends one byte to a file right before it
  // would change it.
  ProcessResult RunGrowing(const std::vector<std::string>& arguments) const {
    return RunWithHooks("check:append=1", arguments);
  }

  // A run of the tool (hooks empty) or of its test build, in the work folder,
  // that the test waits for later.
  class CStartedRun {
   public:
    CStartedRun(const fs::path& program, const std::vector<std::string>& arguments,
                const fs::path& workDir, const Environment& environment)
        : m_process(program, arguments, workDir, m_capture.Path(), environment) {}
    CChildProcess& Process() { return m_process; }

   private:
    TempDir m_capture;
    CChildProcess m_process;
  };
  std::unique_ptr<CStartedRun> Start(const std::string& hooks,
                                     const std::vector<std::string>& arguments,
                                     const Environment& environment = {}) const {
    Environment all = environment;
    if (!hooks.empty()) all["ID3V1TAG_TEST_HOOKS"] = hooks;
    const std::string name = hooks.empty() ? "id3v1tag" : "id3v1tag-test-hooks";
    return std::make_unique<CStartedRun>(s_install->Path() / ProgramFileName(name), arguments,
                                         m_work.Path(), all);
  }

  // launcher with its arguments, the tool's path and the tool's arguments (a
  // program that runs the tool in another way, as another user for instance).
  ProcessResult RunThrough(const fs::path& launcher, std::vector<std::string> arguments,
                           const std::vector<std::string>& toolArguments) const {
    arguments.push_back((s_install->Path() / ProgramFileName("id3v1tag")).string());
    arguments.insert(arguments.end(), toolArguments.begin(), toolArguments.end());
    const ProcessResult result = RunProcess(launcher, arguments, m_work.Path(), m_capture.Path());
    EXPECT_EQ(result.failure, "");
    return result;
  }

  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  fs::path Path(const std::string& name) const { return m_work.Path() / fs::u8path(name); }

  static fs::path InstallDir() { return s_install->Path(); }

 private:
  ProcessResult RunProgram(const std::string& name, const std::vector<std::string>& arguments,
                           const Environment& environment = {},
                           Streams streams = Streams::kCaptured) const {
    const ProcessResult result = RunProcess(s_install->Path() / ProgramFileName(name), arguments,
                                            m_work.Path(), m_capture.Path(), environment,
                                            streams);
    EXPECT_EQ(result.failure, "");
    return result;
  }

  static inline std::unique_ptr<TempDir> s_install;
  TempDir m_work;
  TempDir m_capture;
};

}  // namespace cli_test
