// Runs a fuzz target on saved inputs without libFuzzer, so that the seeds and
// every input that once failed run as ordinary tests, natively and under
// Wine, and can be stepped through in a debugger.
//
//   replay [--prefix HEX] [--optional] PATH...
//
// Each PATH is a file or a folder (its files, not its subfolders, in name
// order). A PATH that does not exist fails the run when the environment has
// CI set (the shared corpus beside the project, for one, must be there);
// otherwise it is reported and passed over. A PATH after --optional may be
// missing in CI too: a target's regressions, before its first finding.
// --prefix puts the bytes given in hex before every input of the PATHs that
// follow it: raw ID3v1 blocks become inputs of a target whose format starts
// with a header. A property violation aborts; the program exits 0 after the
// last input.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/ci_environment.h"

namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

bool Run(const std::filesystem::path& file, const std::vector<uint8_t>& prefix) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
    return false;
  }
  std::vector<uint8_t> input = prefix;
  input.insert(input.end(), std::istreambuf_iterator<char>(stream),
               std::istreambuf_iterator<char>());
  std::printf("%s (%zu bytes)\n", file.string().c_str(), input.size());
  std::fflush(stdout);
  // A copy of exactly the input's size, as libFuzzer hands it over.
  std::vector<uint8_t> exact(input);
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> prefix;
  size_t inputs = 0;
  bool failed = false;
  bool optional = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--prefix" && i + 1 < argc) {
      prefix = FromHex(argv[++i]);
      continue;
    }
    if (arg == "--optional") {
      optional = true;
      continue;
    }
    const bool mayBeMissing = optional || !RunningInCi();
    optional = false;
    const std::filesystem::path path(arg);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        failed = !Run(file, prefix) || failed;
        ++inputs;
      }
    } else if (std::filesystem::is_regular_file(path, error)) {
      failed = !Run(path, prefix) || failed;
      ++inputs;
    } else if (mayBeMissing) {
      std::printf("skipping %s: not there\n", arg.c_str());
    } else {
      std::fprintf(stderr, "%s is not there (CI needs it)\n", arg.c_str());
      failed = true;
    }
  }
  std::printf("%zu inputs replayed\n", inputs);
  if (inputs == 0) {
    std::fprintf(stderr, "no input to replay\n");
    return 1;
  }
  return failed ? 1 : 0;
}
