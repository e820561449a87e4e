// The entries of one directory in name order, for the walk of -r. A large
// directory is listed in runs of a few thousand names, each run sorted on a
// helper thread while the listing goes on, and the runs are merged as the
// entries are taken: the first entry is ready right after the listing ends,
// instead of after the listing and a sort of the whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

#include "id3v1tag/files/directory_list.h"

namespace id3v1tag {

class CSortedListing {
 public:
  // Lists directory (ListDirectory): an error stops the listing, the entries
  // read before it are kept and handed out.
  void List(const std::filesystem::path& directory, std::error_code* error);
  bool Empty() const { return m_nEntries == 0; }
  // The next entry in name order (NameBefore), valid as long as the object;
  // nullptr after the last.
  const DirectoryEntry* Next();

 private:
  struct Run {
    std::vector<DirectoryEntry> entries;  // sorted once listed
    size_t nNext = 0;
  };
  // Whether run a's next entry comes before run b's (an exhausted run last).
  bool Before(size_t a, size_t b) const;

  std::vector<Run> m_runs;
  size_t m_nEntries = 0;
  // A loser tree over the runs' next entries: m_tree[0] is the run whose
  // entry comes next, m_tree[1..] the losers of the matches below the root.
  std::vector<size_t> m_tree;
};

}  // namespace id3v1tag
