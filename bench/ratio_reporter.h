// A console reporter that keeps every repetition's time per iteration and, at
// the end, prints the module's median time as a share of TagLib's for each job.
// The console shows the aggregates only when there are repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string module;  // benchmark names
    std::string taglib;
  };
  RatioReporter(std::vector<Pair> pairs, bool color)
      : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular), m_pairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // The module's median over TagLib's median for a pair, 0 when not measured.
  double Ratio(const Pair& pair) const;
  const std::vector<Pair>& Pairs() const { return m_pairs; }

 private:
  double MedianNs(const std::string& name) const;

  std::vector<Pair> m_pairs;
  std::map<std::string, std::vector<double>> m_repetitionsNs;  // by benchmark name
};
