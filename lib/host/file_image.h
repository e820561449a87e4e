// A module file's bytes, read whole, and fixed-size records read out of them
// with a bounds check: for looking into a module's headers (its imports on
// Windows, its exported symbols in the tests) without loading it.
#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline std::vector<char> ReadFileImage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the record at offset at into *out; false when it does not lie wholly
// inside the file.
template <typename T>
bool ReadAt(const std::vector<char>& file, size_t at, T* out) {
  if (at > file.size() || file.size() - at < sizeof(T)) return false;
  std::memcpy(out, file.data() + at, sizeof(T));
  return true;
}
