// The module's decode and encode timed through the loaded module, without
// Google Benchmark or TagLib, so that the same program runs natively and, as
// the Windows build, under Wine. Jobs as in codec_bench.cpp (decode: the seven
// values read, ReleaseTag; encode: TagToMemory without a template,
// ReleaseMemory). Prints the median time per tag of interleaved rounds.
// The genre list is the one the build copies beside the program.
//   memid3v1_codec_timing [ROUNDS [BLOCK_FOLDER]]   (15 rounds, the corpus)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "MemID3V1/TagMemory.h"
#include "bench_inputs.h"
#include "host/module_loader.h"
#include "host/tag_block.h"
#include "host/tag_memory_host.h"

namespace {

constexpr TagAttributeId kSevenFields[] = {ATTR_TITLE,   ATTR_TRACK, ATTR_ARTIST, ATTR_GENRE,
                                           ATTR_COMMENT, ATTR_ALBUM, ATTR_YEAR};
constexpr size_t kTagsPerRound = 200000;

// Keeps a value the compiler must not drop.
volatile uintptr_t g_sink;

double NanosecondsPerTag(const std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / kTagsPerRound;
}

double TimeDecode(ITagMemory& object, const std::vector<std::unique_ptr<CMemBlock>>& blocks) {
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kTagsPerRound; ++i) {
    CTag* tag = object.MemoryToTag(blocks[i % blocks.size()].get(), nullptr, 0);
    for (TagAttributeId id : kSevenFields) {
      g_sink = reinterpret_cast<uintptr_t>(tag->GetAttribute(id)->pData);
    }
    object.ReleaseTag(tag);
  }
  return NanosecondsPerTag(start);
}

double TimeEncode(ITagMemory& object, const std::vector<CTag*>& tags) {
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kTagsPerRound; ++i) {
    CMemBlock* block = object.TagToMemoryNoTemplate(tags[i % tags.size()], nullptr);
    g_sink = reinterpret_cast<uintptr_t>(block->pData);
    object.ReleaseMemory(block);
  }
  return NanosecondsPerTag(start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path genres = ProgramFolder() / "DbParams.ini";
  if (!std::filesystem::exists(genres)) {
    std::fprintf(stderr, "no genre list at %s\n", genres.string().c_str());
    return 1;
  }
  const std::filesystem::path folder = argc > 2 ? argv[2] : MEMID3V1_CORPUS_DIR;
  std::vector<Block> bytes = ReadCorpusBlocks(folder);
  std::printf("Blocks: %zu from %s\n", bytes.size(), folder.string().c_str());
  if (bytes.empty()) {
    bytes = GeneratedBlocks(32);
    std::printf("Blocks: %zu generated\n", bytes.size());
  }

  CTagMemoryHost host;
  if (!host.IsReady()) {
    std::fprintf(stderr, "%s\n", host.Error().c_str());
    return 1;
  }
  ITagMemory& object = host.Object();
  std::vector<std::unique_ptr<CMemBlock>> blocks;
  std::vector<CTag*> tags;
  for (const Block& b : bytes) {
    auto block = std::make_unique<CMemBlock>();
    block->pData = new uint8_t[kTagSize];
    std::memcpy(block->pData, b.data(), kTagSize);
    block->nSize = kTagSize;
    tags.push_back(object.MemoryToTag(block.get(), nullptr, 0));
    blocks.push_back(std::move(block));
  }

  // Rounds of the two jobs in turn, so that a slow phase of the machine
  // touches both.
  std::vector<double> decode, encode;
  for (int round = 0; round < rounds; ++round) {
    decode.push_back(TimeDecode(object, blocks));
    encode.push_back(TimeEncode(object, tags));
  }
  std::printf("Time per tag, median of %d rounds of %zu tags:\n", rounds, kTagsPerRound);
  std::printf("  decode %7.0f ns\n  encode %7.0f ns\n", Median(decode), Median(encode));

  for (CTag* tag : tags) object.ReleaseTag(tag);
  return 0;
}
