// The POSIX settings store with many keys: parsing its text, and reading one
// setting through the registry functions from a store file on disk (open the
// key, query the value, close it), which is what a conversion does before its
// first result. Stores of 16,000 and 100,000 keys, each key with one value,
// the setting's key last.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/posix/settings/store_format.h"

namespace {

constexpr char16_t kSettingKey[] = u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";

std::string StoreText(int keys) {
  std::string text = "MemID3V1 registry 1\n";
  char line[128];
  for (int i = 0; i < keys - 1; ++i) {
    std::snprintf(line, sizeof line,
                  "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\\Key%06d]\n\"Value\"=dword:%08x\n", i, i);
    text += line;
  }
  text +=
      "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
      "\"Default CP\"=dword:000004e4\n";
  return text;
}

void ParseStore(benchmark::State& state) {
  const std::string text = StoreText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::posix::CRegistryStore store;
    if (!platform::posix::ParseRegistryStore(text, &store)) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(store);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void ReadSetting(benchmark::State& state) {
  char folder[] = "/tmp/memid3v1-store-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/registry";
  std::ofstream(path, std::ios::binary) << StoreText(static_cast<int>(state.range(0)));
  ::setenv("MEMID3V1_REGISTRY_FILE", path.c_str(), 1);
  for (auto _ : state) {
    platform::KeyHandle key = nullptr;
    uint8_t data[4] = {};
    uint32_t size = sizeof data;
    if (platform::RegOpenKeyExW(platform::KeyLocalMachine(), kSettingKey, 0, platform::kKeyRead,
                                &key) != platform::kErrorSuccess ||
        platform::RegQueryValueExW(key, u"Default CP", nullptr, nullptr, data, &size) !=
            platform::kErrorSuccess ||
        data[0] != 0xE4) {
      state.SkipWithError("setting not read");
    }
    if (key != nullptr) platform::RegCloseKey(key);
  }
  ::unlink(path.c_str());
  ::rmdir(folder);
}

}  // namespace

BENCHMARK(ParseStore)
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(ReadSetting)
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
