// Cost of the conversion methods once the setting is read, beside the
// platform call they make, and of a string lookup (run by hand; not a test).
#include <benchmark/benchmark.h>

#include <string>

#include "MemID3V1/LocalizeDll.h"
#include "localize/localize_strings.h"
#include "localize/string_module.h"
#include "localize/test_registry.h"
#include "platform/platform.h"

namespace {

const std::u16string kText = u"Caf\u00e9 del Mar \u20ac 1999";

void MethodWideToMulti(benchmark::State& state) {
  DQVLocalizeDll object{};
  char out[64];
  const auto* units = reinterpret_cast<const unsigned short*>(kText.c_str());
  object.QVTN_WideCharToMultiByte(units, -1, out, sizeof out);  // reads the setting
  for (auto _ : state) {
    benchmark::DoNotOptimize(object.QVTN_WideCharToMultiByte(units, -1, out, sizeof out));
  }
}
BENCHMARK(MethodWideToMulti);

void PlatformWideToMulti(benchmark::State& state) {
  char out[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::WideCharToMultiByte(65001, 0, kText.c_str(), -1, out,
                                                           sizeof out, nullptr, nullptr));
  }
}
BENCHMARK(PlatformWideToMulti);

void StringLookup(benchmark::State& state) {
  StringModule strings("QVStrings");
  DQVLocalizeDll object{};
  object.m_hResModule = strings.Handle();
  U16String text;
  const U16String none;
  for (auto _ : state) benchmark::DoNotOptimize(object.GetStringFromID(15, text, none));
}
BENCHMARK(StringLookup);

}  // namespace

int main(int argc, char** argv) {
  test_registry::UseScratchStore();
  test_registry::WriteSetting(4, {0xE9, 0xFD, 0, 0});  // 65001, as the platform row
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  test_registry::DeleteSettingsKey();
  return 0;
}
