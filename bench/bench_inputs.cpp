/*
 * Supplies the 128-byte tag blocks that the benchmarks convert, either read from a folder or built
 * in memory. The reader returns an empty list when it finds nothing usable, which callers take as
 * the cue to generate blocks instead. The generator starts from a fixed seed on each call, so
 * equal counts give equal blocks.
 */
#include "bench_inputs.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::vector<Block> ReadCorpusBlocks(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".bin") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps block indexes the same from run to
  // run.
  std::sort(files.begin(), files.end());
  std::vector<Block> blocks;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    if (bytes.size() != 128) continue;
    Block block;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<Block> GeneratedBlocks(size_t count) {
  static const char* const kWords[] = {"Midnight", "River", "Echoes", "Of", "The", "Silent",
                                       "Machine", "Blue", "Horizon", "Paper", "Hearts", "Live"};
  std::vector<Block> blocks;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    // The unsigned product wraps modulo 2^32. The low bits of such a generator repeat quickly, so
    // the result is taken from bits 16 to 30.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const auto text = [&](uint8_t* at, size_t width) {
    std::string s;
    const size_t words = 1 + next() % 5;
    for (size_t w = 0; w < words; ++w) {
      if (!s.empty()) s += ' ';
      s += kWords[next() % (sizeof kWords / sizeof kWords[0])];
    }
    // Cuts long texts to the field; shorter ones leave the block's zeros as padding.
    s.resize(std::min(s.size(), width));
    std::copy(s.begin(), s.end(), at);
  };
  for (size_t i = 0; i < count; ++i) {
    Block block{};
    block[0] = 'T';
    block[1] = 'A';
    block[2] = 'G';
    text(&block[3], 30);
    text(&block[33], 30);
    text(&block[63], 30);
    const std::string year = std::to_string(1960 + next() % 60);
    std::copy(year.begin(), year.end(), &block[93]);
    const bool v11 = i % 4 != 0;
    // In ID3v1.1 the comment ends at byte 124, leaving 125 for the zero marker and 126 for the
    // track.
    text(&block[97], v11 ? 28 : 30);
    if (v11) {
      block[125] = 0;
      block[126] = static_cast<uint8_t>(1 + next() % 20);
    }
    // Blocks 15, 31 and so on get 255, beyond the list; the others get 0 to 191.
    block[127] = static_cast<uint8_t>(i % 16 == 15 ? 255 : next() % 192);
    blocks.push_back(block);
  }
  return blocks;
}
