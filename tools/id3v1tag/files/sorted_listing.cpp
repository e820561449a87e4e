#include "id3v1tag/files/sorted_listing.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace {

// Names per run: sorting one takes less time than listing the next, so the
// helper thread keeps up and only the last run is sorted after the listing.
constexpr size_t kRunEntries = 4096;

bool EntryBefore(const DirectoryEntry& a, const DirectoryEntry& b) { return NameBefore(a.name, b.name); }

void SortRun(std::vector<DirectoryEntry>* run) { std::sort(run->begin(), run->end(), EntryBefore); }

// Sorts the runs handed to it on a thread of its own, in turn; the thread is
// started with the first run, and without a thread each run is sorted at once.
class CRunSorter {
 public:
  ~CRunSorter() { Finish(); }
  // run's buffer stays where it is until Finish returns.
  void Hand(std::vector<DirectoryEntry>* run) {
    if (!m_thread.joinable() && !m_bNoThread) {
      try {
        m_thread = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        m_bNoThread = true;
      }
    }
    if (m_bNoThread) {
      SortRun(run);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pending.push_back({run->data(), run->data() + run->size()});
    }
    m_handed.notify_one();
  }
  // Returns once every run handed is sorted.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bDone = true;
    }
    m_handed.notify_one();
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  struct Range {
    DirectoryEntry* first;
    DirectoryEntry* last;
  };
  void Work() {
    for (size_t next = 0;; ++next) {
      Range range;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_handed.wait(lock, [&] { return next < m_pending.size() || m_bDone; });
        if (next == m_pending.size()) return;
        range = m_pending[next];
      }
      std::sort(range.first, range.last, EntryBefore);
    }
  }

  std::mutex m_mutex;  // guards m_pending and m_bDone
  std::condition_variable m_handed;
  std::vector<Range> m_pending;  // the runs handed, the sorted ones first
  bool m_bDone = false;
  bool m_bNoThread = false;
  std::thread m_thread;
};

}  // namespace

void CSortedListing::List(const std::filesystem::path& directory, std::error_code* error) {
  // The helper sorts a run's entries where they lie while m_runs grows:
  // moving a Run must move its buffer, not copy its entries.
  static_assert(std::is_nothrow_move_constructible_v<Run>);
  const size_t runEntries = hooks::ListingRunEntries(kRunEntries);
  CRunSorter sorter;
  m_runs.emplace_back();
  ListDirectory(
      directory,
      [&](DirectoryEntry&& entry) {
        if (m_runs.back().entries.size() == runEntries) {
          sorter.Hand(&m_runs.back().entries);
          m_runs.emplace_back();
          m_runs.back().entries.reserve(runEntries);
        }
        m_runs.back().entries.push_back(std::move(entry));
        ++m_nEntries;
      },
      error);
  SortRun(&m_runs.back().entries);
  sorter.Finish();

  const size_t count = m_runs.size();
  // Each match's winner is kept for the match above it; leaves (the runs)
  // are the nodes count..2*count-1, node n plays the winners of 2n and 2n+1.
  std::vector<size_t> winners(2 * count);
  for (size_t run = 0; run < count; ++run) winners[count + run] = run;
  m_tree.assign(count, 0);
  for (size_t node = count - 1; node >= 1; --node) {
    const size_t a = winners[2 * node], b = winners[2 * node + 1];
    const bool aFirst = Before(a, b);
    winners[node] = aFirst ? a : b;
    m_tree[node] = aFirst ? b : a;
  }
  m_tree[0] = winners[1];
}

bool CSortedListing::Before(size_t a, size_t b) const {
  const Run& runA = m_runs[a];
  const Run& runB = m_runs[b];
  if (runA.nNext == runA.entries.size()) return false;
  if (runB.nNext == runB.entries.size()) return true;
  return EntryBefore(runA.entries[runA.nNext], runB.entries[runB.nNext]);
}

const DirectoryEntry* CSortedListing::Next() {
  if (m_tree.empty()) return nullptr;
  size_t winner = m_tree[0];
  Run& run = m_runs[winner];
  if (run.nNext == run.entries.size()) return nullptr;
  const DirectoryEntry* entry = &run.entries[run.nNext++];
  // The run taken from plays its next entry up the path to the root.
  for (size_t node = (m_runs.size() + winner) / 2; node >= 1; node /= 2) {
    if (Before(m_tree[node], winner)) std::swap(m_tree[node], winner);
  }
  m_tree[0] = winner;
  return entry;
}

}  // namespace id3v1tag
