// One round of the concurrent first calls, in a process of its own so that
// both methods have not read the setting yet: loads the module as a host
// does, finds the two conversion methods by name and makes the first call of
// each from kThreadsPerMethod threads, all let go at once by a start gate.
// Every call must convert with the setting (kCodePage), and both exported
// statics must hold it afterwards. Prints each call that did not and exits 1;
// 2 when the module cannot be used.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "MemID3V1/LocalizeDll.h"
#include "host/module_loader.h"
#include "localize/export_names.h"
#include "localize/first_calls.h"

namespace {

using PFN_WideToMulti = int(METHOD_CALL*)(DQVLocalizeDll*, const unsigned short*, int, char*, int);
using PFN_MultiToWide = int(METHOD_CALL*)(DQVLocalizeDll*, const char*, int, unsigned short*, int);

// Lets the threads go together once all of them have arrived.
class CStartGate {
 public:
  explicit CStartGate(int threads) : m_nThreads(threads) {}
  void ArriveAndWait() {
    m_arrived.fetch_add(1, std::memory_order_acq_rel);
    while (m_arrived.load(std::memory_order_acquire) < m_nThreads) std::this_thread::yield();
  }

 private:
  const int m_nThreads;
  std::atomic<int> m_arrived{0};
};

std::string Hex(const void* bytes, size_t n) {
  std::string text;
  char two[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", static_cast<const unsigned char*>(bytes)[i]);
    text += two;
  }
  return text;
}

}  // namespace

int main() {
  using namespace first_calls;
  CLoadedModule module("MemID3V1");
  const auto wideToMulti = module.Function<PFN_WideToMulti>(export_names::kWideToMulti);
  const auto multiToWide = module.Function<PFN_MultiToWide>(export_names::kMultiToWide);
  const auto* wideToMultiCodePage =
      static_cast<const uint32_t*>(module.Symbol(export_names::kWideToMultiCodePage));
  const auto* multiToWideCodePage =
      static_cast<const uint32_t*>(module.Symbol(export_names::kMultiToWideCodePage));
  if (wideToMulti == nullptr || multiToWide == nullptr || wideToMultiCodePage == nullptr ||
      multiToWideCodePage == nullptr) {
    std::fprintf(stderr, "the module or its exports cannot be found: %s\n",
                 module.Error().c_str());
    return 2;
  }

  constexpr int kThreads = 2 * kThreadsPerMethod;
  CStartGate gate(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      DQVLocalizeDll object{};
      gate.ArriveAndWait();
      if (i % 2 == 0) {
        char out[8] = {};
        const int n = wideToMulti(&object, reinterpret_cast<const unsigned short*>(kWide), -1,
                                  out, sizeof out);
        if (n != 2 || std::strcmp(out, kNarrow) != 0) {
          failures[i] = "QVTN_WideCharToMultiByte gave " + std::to_string(n) + " bytes " +
                        Hex(out, n > 0 ? static_cast<size_t>(n) : 0);
        }
      } else {
        unsigned short out[8] = {};
        const int n = multiToWide(&object, kNarrow, -1, out, 8);
        if (n != 2 || out[0] != kWide[0] || out[1] != 0) {
          failures[i] = "QVTN_MultiByteToWideChar gave " + std::to_string(n) + " units " +
                        Hex(out, n > 0 ? 2 * static_cast<size_t>(n) : 0);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int failed = 0;
  for (int i = 0; i < kThreads; ++i) {
    if (failures[i].empty()) continue;
    std::fprintf(stderr, "thread %d: %s\n", i, failures[i].c_str());
    ++failed;
  }
  if (*wideToMultiCodePage != kCodePage || *multiToWideCodePage != kCodePage) {
    std::fprintf(stderr, "the statics hold %u and %u\n", *wideToMultiCodePage,
                 *multiToWideCodePage);
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
