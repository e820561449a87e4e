// Costs of the conversions on the module's hot path: one ID3v1 text field
// (30 bytes) each way, through QVBase and through the platform layer, and a
// long text that takes the sized path. Run by hand; not a test.
#include <benchmark/benchmark.h>

#include <string>

#include "QVBase/QVBase.h"
#include "platform/platform.h"

namespace {

// 29 characters and the terminator make the 30.
const char kLatin[] = "Caf\xE9 del Mar - Volumen Uno 01";           // 30 bytes, 1252
const char16_t kWideLatin[] = u"Caf\u00E9 del Mar - Volumen Uno 01";  // 30 units
// The first four characters take two bytes each in 932 and the half-width katakana one each, so 32
// bytes become 28 units.
const char kJapanese[] = "\x93\xFA\x96\x7B\x82\xCC\x89\xCC \xB1\xB2\xB3 Title 2024 ABCDEFGH";
const char16_t kWideJapanese[] = u"\u65E5\u672C\u306E\u6B4C \uFF71\uFF72\uFF73 Title 2024 ABCDEFGH";

void MBCSToT1252(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertMBCSToT(kLatin, 1252));
  }
}
BENCHMARK(MBCSToT1252);

// The same bytes as in MBCSToT1252, so the gap between the two rows is what passing 0 as the code
// page costs.
void MBCSToTCodePage0(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertMBCSToT(kLatin, 0));
  }
}
BENCHMARK(MBCSToTCodePage0);

void TToMBCS1252(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertTToMBCS(kWideLatin, 1252));
  }
}
BENCHMARK(TToMBCS1252);

void MBCSToT932(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertMBCSToT(kJapanese, 932));
  }
}
BENCHMARK(MBCSToT932);

void TToMBCS932(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertTToMBCS(kWideJapanese, 932));
  }
}
BENCHMARK(TToMBCS932);

void MBCSToT65001(benchmark::State& state) {
  // Made before the loop, so only the conversion back is timed. The 28 units become 42 bytes of
  // UTF-8.
  const std::string utf8 = mfConvertTToMBCS(kWideJapanese, 65001);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertMBCSToT(utf8.c_str(), 65001));
  }
}
BENCHMARK(MBCSToT65001);

void MBCSToTLong1252(benchmark::State& state) {
  // Plain ASCII of the length given by Arg, so the two sizes differ in length alone.
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    benchmark::DoNotOptimize(mfConvertMBCSToT(text.c_str(), 1252));
  }
  // Adds a bytes-per-second figure, which makes the 256 and 4096 rows comparable; the terminator
  // is not counted.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MBCSToTLong1252)->Arg(256)->Arg(4096);

void PlatformMultiByteToWideChar1252(benchmark::State& state) {
  char16_t out[32];
  for (auto _ : state) {
    // The length -1 means the input is null-terminated and the terminator is converted too: 30
    // units, which fit the 32 of the buffer.
    benchmark::DoNotOptimize(platform::MultiByteToWideChar(1252, 0, kLatin, -1, out, 32));
  }
}
BENCHMARK(PlatformMultiByteToWideChar1252);

void PlatformWideCharToMultiByte1252(benchmark::State& state) {
  char out[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        platform::WideCharToMultiByte(1252, 0, kWideLatin, -1, out, 64, nullptr, nullptr));
  }
}
BENCHMARK(PlatformWideCharToMultiByte1252);

}  // namespace

BENCHMARK_MAIN();
