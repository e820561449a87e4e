// The genre list beside the benchmark program (bench_inputs.h), with
// TagLib's standard list when the build copied none: kept apart from the
// blocks, so that programs without TagLib can use those.
#include <taglib/id3v1genres.h>

#include <fstream>
#include <stdexcept>

#include "bench_inputs.h"
#include "host/module_loader.h"

std::string EnsureGenreFile() {
  const std::filesystem::path path = ProgramFolder() / "DbParams.ini";
  if (std::filesystem::exists(path)) return "the tool's list, " + path.string();
  // The standard list: 0-79 of the format and 80-191 of the Winamp extension.
  const TagLib::StringList names = TagLib::ID3v1::genreList();
  std::ofstream out(path, std::ios::binary);
  out << "[Genre]\r\ncount=" << names.size() - 1 << "\r\n";
  int k = 0;
  for (const TagLib::String& name : names) out << k++ << '=' << name.to8Bit(true) << "\r\n";
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return "the standard list of " + std::to_string(names.size()) + " names, written to " +
         path.string();
}
