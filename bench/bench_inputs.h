// What the codec benchmark runs on: the ID3v1 blocks (the real ones when the
// corpus is there, generated ones otherwise) and the genre list beside the
// benchmark program, where the module looks for it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Block = std::array<uint8_t, 128>;

// The .bin blocks of folder, in name order; empty when the folder is absent.
std::vector<Block> ReadCorpusBlocks(const std::filesystem::path& folder);

// Blocks of varied content: texts of every length, ID3v1 and ID3v1.1 blocks,
// genres in and beyond the list.
std::vector<Block> GeneratedBlocks(size_t count);

// Makes sure "DbParams.ini" lies beside the program (the build copies the
// tool's list there; without it, the standard list of 192 names is written).
// Returns a description of the list for the report.
std::string EnsureGenreFile();
