// The hooks of the test build of id3v1tag (id3v1tag-test-hooks): what they do
// is read from the environment variable ID3V1TAG_TEST_HOOKS, a list of
// actions separated by spaces:
//
//   STEP:append=N     another program appends N bytes (0x55) to the file
//   STEP:truncate=N   another program cuts N bytes off the file's end
//   STEP:retag        another program writes a tag of its own over the last 128 bytes
//   STEP:pause        the tool stops: it makes the file "paused" in the folder
//                     named by ID3V1TAG_TEST_SIGNALS and goes on once the test
//                     makes "resume" there
//   STEP:kill=N       the tool is killed (SIGKILL; TerminateProcess) the N-th
//                     time it reaches STEP
//   lock:held         another program holds each file's lock when the tool
//                     first tries to take it, and releases it once the tool
//                     waits for it
//   short=N           every write puts out at most N bytes, then fails as on a
//                     full disk
//   unreadable=NAME   directories named NAME cannot be read (permission denied)
//   run=N             directory listings are sorted in runs of N names
//   flush-count       each step that makes the run's changes durable (syncfs of
//                     a file system natively, FlushFileBuffers of a changed file
//                     on Windows) adds a line to the file "flushes" in the
//                     folder named by ID3V1TAG_TEST_SIGNALS
//   flush-fail=N      the N-th such step fails as with EIO, without the call
//
// STEP is check, write or after (test_hooks.h, ChangeStep).
#include "id3v1tag/test_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/sudden_end.h"
#include "id3v1tag/files/tag_file.h"

namespace id3v1tag::hooks {

namespace {

namespace fs = std::filesystem;

struct Action {
  std::string step;  // check, write, after; empty for the others
  std::string what;
  std::string value;
};

std::vector<Action> ReadActions() {
  std::vector<Action> actions;
  const char* text = std::getenv("ID3V1TAG_TEST_HOOKS");
  std::istringstream words(text != nullptr ? text : "");
  for (std::string word; words >> word;) {
    Action action;
    const size_t colon = word.find(':');
    if (colon != std::string::npos) {
      action.step = word.substr(0, colon);
      word = word.substr(colon + 1);
    }
    const size_t equals = word.find('=');
    action.what = word.substr(0, equals);
    if (equals != std::string::npos) action.value = word.substr(equals + 1);
    actions.push_back(action);
  }
  return actions;
}

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = ReadActions();
  return actions;
}

const char* StepName(ChangeStep step) {
  switch (step) {
    case ChangeStep::kBeforeCheck:
      return "check";
    case ChangeStep::kBeforeWrite:
      return "write";
    case ChangeStep::kAfterWrite:
      return "after";
  }
  return "";
}

void Pause() {
  const char* folder = std::getenv("ID3V1TAG_TEST_SIGNALS");
  if (folder == nullptr) std::exit(98);
  std::ofstream(fs::u8path(folder) / "paused").put('1');
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(fs::u8path(folder) / "resume")) {
    if (std::chrono::steady_clock::now() > deadline) std::exit(99);  // the test is gone
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

void AtChangeStep(ChangeStep step, const fs::path& path) {
  static int reached[3] = {};
  const int count = ++reached[static_cast<int>(step)];
  for (const Action& action : Actions()) {
    if (action.step != StepName(step)) continue;
    if (action.what == "append") {
      std::ofstream(path, std::ios::binary | std::ios::app)
          << std::string(std::stoul(action.value), '\x55');
    } else if (action.what == "truncate") {
      fs::resize_file(path, fs::file_size(path) - std::stoul(action.value));
    } else if (action.what == "retag") {
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(-128, std::ios::end);
      std::string block(128, '\0');
      block.replace(0, 16, "TAGOther program");
      file << block;
    } else if (action.what == "pause") {
      Pause();
    } else if (action.what == "kill" && count == std::stoi(action.value)) {
      EndAtOnce();
    }
  }
}

void AtLockStep(LockStep step, const fs::path& path) {
  // The other program's hold: the file opened on its own and locked there.
  static CTagFile other;
  for (const Action& action : Actions()) {
    if (action.step != "lock" || action.what != "held") continue;
    std::string ignored;
    if (step == LockStep::kBeforeLock) {
      if (!other.Open(path, false, &ignored) || other.Lock(false, &ignored) != LockResult::kLocked) {
        std::exit(97);  // the test cannot stand in for the other program
      }
    } else {
      other.Close();
    }
  }
}

size_t WritableBytes(size_t n) {
  for (const Action& action : Actions()) {
    if (action.what == "short") return std::min(n, static_cast<size_t>(std::stoul(action.value)));
  }
  return n;
}

std::error_code DirectoryFault(const fs::path& directory) {
  for (const Action& action : Actions()) {
    if (action.what == "unreadable" && directory.filename() == fs::u8path(action.value)) {
      return std::make_error_code(std::errc::permission_denied);
    }
  }
  return {};
}

bool MakeDurable(const std::function<bool()>& flush, std::string* reason) {
  static int reached = 0;
  ++reached;
  for (const Action& action : Actions()) {
    if (action.what == "flush-count") {
      const char* folder = std::getenv("ID3V1TAG_TEST_SIGNALS");
      if (folder == nullptr) std::exit(98);
      std::ofstream(fs::u8path(folder) / "flushes", std::ios::app) << "flush\n";
    } else if (action.what == "flush-fail" && reached == std::stoi(action.value)) {
      *reason = std::make_error_code(std::errc::io_error).message();
      return false;
    }
  }
  return flush();
}

size_t ListingRunEntries(size_t n) {
  for (const Action& action : Actions()) {
    if (action.what == "run") return std::stoul(action.value);
  }
  return n;
}

}  // namespace id3v1tag::hooks
