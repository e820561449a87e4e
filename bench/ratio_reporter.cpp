/*
 * Samples build up by benchmark name over the ReportRuns calls, and Finalize turns them into
 * medians and ratios, so it has to run after the last report.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  bool anyAggregate = false;
  for (const Run& run : runs) anyAggregate = anyAggregate || run.run_type == Run::RT_Aggregate;
  for (const Run& run : runs) {
    // Aggregate rows stay out because a mean or deviation would count as another sample; the
    // iterations test also prevents a division by zero.
    if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
      // Accumulated time is in seconds for the whole run: 0.002 s over 1000 iterations stores 2000
      // ns.
      m_repetitionsNs[run.run_name.function_name].push_back(run.real_accumulated_time * 1e9 /
                                                            static_cast<double>(run.iterations));
    }
    if (!anyAggregate || run.run_type == Run::RT_Aggregate) shown.push_back(run);
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

double RatioReporter::MedianNs(const std::string& name) const {
  const auto it = m_repetitionsNs.find(name);
  if (it == m_repetitionsNs.end() || it->second.empty()) return 0;
  // Sorting a copy leaves the stored samples in arrival order and lets the method be const.
  std::vector<double> values = it->second;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count averages the middle two: 10, 20, 40, 80 gives 30.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double RatioReporter::Ratio(const Pair& pair) const {
  const double ns = MedianNs(pair.module);
  const double reference = MedianNs(pair.taglib);
  return ns > 0 && reference > 0 ? ns / reference : 0;
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\nTime per tag, median of the interleaved repetitions (real time):\n");
  for (const Pair& pair : m_pairs) {
    const double ratio = Ratio(pair);
    // Exact comparison works because Ratio returns a literal 0 when either side lacks a positive
    // median.
    if (ratio == 0) {
      std::printf("  %-32s not measured\n", pair.module.c_str());
      continue;
    }
    std::printf("  %-32s %7.0f ns   %-22s %7.0f ns   module/TagLib %.2f\n", pair.module.c_str(),
                MedianNs(pair.module), pair.taglib.c_str(), MedianNs(pair.taglib), ratio);
  }
  std::fflush(stdout);
}
