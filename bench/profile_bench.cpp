// Costs of profile reads through our POSIX reader, on a genre list of the
// usual size: a settled file (one stat() per read), a file changed moments ago
// (read and compared at every call), and a full parse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/profiles/profile_cache.h"
#include "platform/posix/profiles/profile_parse.h"
#include "support/temp_dir.h"

namespace {

std::string GenreList() {
  std::string file = "[Genre]\r\ncount=191\r\n";
  for (int k = 0; k <= 191; ++k) file += std::to_string(k) + "=Genre name " + std::to_string(k) + "\r\n";
  return file;
}

// One profile read per key 0..191, as a genre name lookup makes them.
void ProbeAllKeys(const std::u16string& path) {
  char16_t key[16];
  char16_t value[1024];
  for (int k = 0; k <= 191; ++k) {
    const std::string digits = std::to_string(k);
    size_t i = 0;
    for (char c : digits) key[i++] = static_cast<char16_t>(c);
    key[i] = 0;
    benchmark::DoNotOptimize(
        platform::GetPrivateProfileStringW(u"Genre", key, u"", value, 1024, path.c_str()));
  }
}

void SettledFileOneRead(benchmark::State& state) {
  TempDir dir;
  const std::u16string path = dir.Write("DbParams.ini", GenreList()).u16string();
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));  // let the file settle
  char16_t value[1024];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        platform::GetPrivateProfileStringW(u"Genre", u"150", u"", value, 1024, path.c_str()));
  }
}
BENCHMARK(SettledFileOneRead);

void SettledFileGenreProbe(benchmark::State& state) {
  TempDir dir;
  const std::u16string path = dir.Write("DbParams.ini", GenreList()).u16string();
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  for (auto _ : state) ProbeAllKeys(path);
}
BENCHMARK(SettledFileGenreProbe);

void RecentFileOneRead(benchmark::State& state) {
  TempDir dir;
  const std::u16string path = dir.Write("DbParams.ini", GenreList()).u16string();
  char16_t value[1024];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        platform::GetPrivateProfileStringW(u"Genre", u"150", u"", value, 1024, path.c_str()));
  }
}
BENCHMARK(RecentFileOneRead)->MinTime(0.5);

void ParseGenreList(benchmark::State& state) {
  const std::string file = GenreList();
  platform::posix::CProfileData data;
  for (auto _ : state) {
    data.Parse(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    benchmark::DoNotOptimize(data.Sections().data());
  }
}
BENCHMARK(ParseGenreList);

}  // namespace

BENCHMARK_MAIN();
