// The module's conversions against TagLib's on the same ID3v1 blocks, timed
// per tag in one program with interleaved repetitions, so that the ratios
// printed at the end hold on a noisy machine.
//
// Module jobs go through the loaded module (the factory found by name, the
// tag-memory object's virtual operations), as a host calls them, with the
// genre list "DbParams.ini" beside the program:
//   decode: MemoryToTag with a null list (seven fields, genre number to name),
//           the seven values read, ReleaseTag;
//   encode: TagToMemory without and with a template (genre name to number),
//           ReleaseMemory.
// TagLib's jobs: parse a block and read the seven fields with the genre name;
// build a tag from seven values (genre number from its name) and render it.
#include <benchmark/benchmark.h>
#include <taglib/id3v1tag.h>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MemID3V1/TagMemory.h"
#include "bench_inputs.h"
#include "host/attribute_text.h"
#include "host/module_loader.h"
#include "host/tag_block.h"
#include "host/tag_memory_host.h"
#include "ratio_reporter.h"

namespace {

constexpr TagAttributeId kSevenFields[] = {ATTR_TITLE,   ATTR_TRACK, ATTR_ARTIST, ATTR_GENRE,
                                           ATTR_COMMENT, ATTR_ALBUM, ATTR_YEAR};

// TagLib's ID3v1 tag with its block parser opened up.
class ParsedTag : public TagLib::ID3v1::Tag {
 public:
  void Parse(const TagLib::ByteVector& data) { parse(data); }
};

struct TagLibFields {
  TagLib::String title, artist, album, comment, genre;
  unsigned year = 0;
  unsigned track = 0;
};

struct Inputs {
  ITagMemory* pObject = nullptr;
  std::vector<std::unique_ptr<CMemBlock>> blocks;  // the host's blocks, each owning its bytes
  std::vector<CTag*> tags;              // decoded by the module, to encode back
  std::vector<TagLibFields> fields;     // decoded by TagLib, to render back
};

Inputs g_in;

void ModuleDecode(benchmark::State& state) {
  size_t i = 0;
  const size_t n = g_in.blocks.size();
  for (auto _ : state) {
    CTag* tag = g_in.pObject->MemoryToTag(g_in.blocks[i].get(), nullptr, 0);
    for (TagAttributeId id : kSevenFields) benchmark::DoNotOptimize(tag->GetAttribute(id)->pData);
    g_in.pObject->ReleaseTag(tag);
    if (++i == n) i = 0;
  }
}

void TagLibDecode(benchmark::State& state) {
  size_t i = 0;
  const size_t n = g_in.blocks.size();
  for (auto _ : state) {
    ParsedTag tag;
    tag.Parse(TagLib::ByteVector(reinterpret_cast<const char*>(g_in.blocks[i]->pData), kTagSize));
    TagLib::String title = tag.title();
    TagLib::String artist = tag.artist();
    TagLib::String album = tag.album();
    TagLib::String comment = tag.comment();
    TagLib::String genre = tag.genre();
    benchmark::DoNotOptimize(title);
    benchmark::DoNotOptimize(artist);
    benchmark::DoNotOptimize(album);
    benchmark::DoNotOptimize(comment);
    benchmark::DoNotOptimize(genre);
    benchmark::DoNotOptimize(tag.year());
    benchmark::DoNotOptimize(tag.track());
    if (++i == n) i = 0;
  }
}

void ModuleEncode(benchmark::State& state) {
  size_t i = 0;
  const size_t n = g_in.tags.size();
  for (auto _ : state) {
    CMemBlock* block = g_in.pObject->TagToMemoryNoTemplate(g_in.tags[i], nullptr);
    benchmark::DoNotOptimize(block->pData);
    g_in.pObject->ReleaseMemory(block);
    if (++i == n) i = 0;
  }
}

void ModuleEncodeTemplate(benchmark::State& state) {
  size_t i = 0;
  const size_t n = g_in.tags.size();
  for (auto _ : state) {
    CMemBlock* block = g_in.pObject->TagToMemory(g_in.blocks[i].get(), g_in.tags[i], nullptr);
    benchmark::DoNotOptimize(block->pData);
    g_in.pObject->ReleaseMemory(block);
    if (++i == n) i = 0;
  }
}

void TagLibEncode(benchmark::State& state) {
  size_t i = 0;
  const size_t n = g_in.fields.size();
  for (auto _ : state) {
    const TagLibFields& f = g_in.fields[i];
    TagLib::ID3v1::Tag tag;
    tag.setTitle(f.title);
    tag.setArtist(f.artist);
    tag.setAlbum(f.album);
    tag.setComment(f.comment);
    tag.setGenre(f.genre);  // the genre number from its name
    tag.setYear(f.year);
    tag.setTrack(f.track);
    TagLib::ByteVector block = tag.render();
    benchmark::DoNotOptimize(block.data());
    if (++i == n) i = 0;
  }
}

std::u16string GenreOf(CTag* tag) {
  return AttributeText(tag->GetAttribute(ATTR_GENRE)).value_or(u"");
}

// Shows that the module reads the genre list as it is now: a changed name is
// decoded at once, and the original list is back before anything is timed.
bool GenreFileIsLive() {
  const std::filesystem::path path = ProgramFolder() / "DbParams.ini";
  std::string original;
  {
    std::ifstream in(path, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The module's new block of an empty tag, with genre 17 in it.
  CTag empty;
  CMemBlock* block = g_in.pObject->TagToMemory(nullptr, &empty, nullptr);
  block->pData[id3v1::kGenreOffset] = 17;
  const auto decodeGenre = [&] {
    CTag* tag = g_in.pObject->MemoryToTag(block, nullptr, 0);
    const std::u16string genre = GenreOf(tag);
    g_in.pObject->ReleaseTag(tag);
    return genre;
  };
  const std::u16string before = decodeGenre();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Genre]\r\ncount=17\r\n17=Changed Name\r\n";
  }
  const std::u16string changed = decodeGenre();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << original;
  }
  const std::u16string after = decodeGenre();
  g_in.pObject->ReleaseMemory(block);
  return before == u"Rock" && changed == u"Changed Name" && after == u"Rock";
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("Genre list: %s\n", EnsureGenreFile().c_str());
  std::vector<Block> bytes = ReadCorpusBlocks(MEMID3V1_CORPUS_DIR);
  if (bytes.empty()) {
    bytes = GeneratedBlocks(32);
    std::printf("Blocks: %zu generated (no corpus at %s)\n", bytes.size(), MEMID3V1_CORPUS_DIR);
  } else {
    std::printf("Blocks: %zu from %s\n", bytes.size(), MEMID3V1_CORPUS_DIR);
  }

  CTagMemoryHost host;
  if (!host.IsReady()) {
    std::fprintf(stderr, "%s\n", host.Error().c_str());
    return 1;
  }
  g_in.pObject = &host.Object();

  for (const Block& b : bytes) {
    auto block = std::make_unique<CMemBlock>();
    block->pData = new uint8_t[kTagSize];
    std::memcpy(block->pData, b.data(), kTagSize);
    block->nSize = kTagSize;
    g_in.tags.push_back(g_in.pObject->MemoryToTag(block.get(), nullptr, 0));
    ParsedTag parsed;
    parsed.Parse(TagLib::ByteVector(reinterpret_cast<const char*>(block->pData), kTagSize));
    g_in.fields.push_back({parsed.title(), parsed.artist(), parsed.album(), parsed.comment(),
                           parsed.genre(), parsed.year(), parsed.track()});
    g_in.blocks.push_back(std::move(block));
  }
  const bool live = GenreFileIsLive();
  std::printf("Genre file live (a change is decoded at the next lookup): %s\n",
              live ? "yes" : "NO");

  // Interleaved repetitions unless the caller asks otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=15";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string minTime = "--benchmark_min_time=0.2";
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
  if (!given) {
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    args.push_back(minTime.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  benchmark::RegisterBenchmark("ModuleDecode", ModuleDecode);
  benchmark::RegisterBenchmark("TagLibDecode", TagLibDecode);
  benchmark::RegisterBenchmark("ModuleEncode", ModuleEncode);
  benchmark::RegisterBenchmark("ModuleEncodeTemplate", ModuleEncodeTemplate);
  benchmark::RegisterBenchmark("TagLibEncode", TagLibEncode);

  RatioReporter reporter({{"ModuleDecode", "TagLibDecode"},
                          {"ModuleEncode", "TagLibEncode"},
                          {"ModuleEncodeTemplate", "TagLibEncode"}},
                         isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (CTag* tag : g_in.tags) g_in.pObject->ReleaseTag(tag);
  g_in.blocks.clear();
  return live ? 0 : 1;
}
