// A single-byte candidate made ready for scoring: its reading of every byte
// (through the platform's conversions, once), and the score of every pair of
// neighbouring bytes under its model and the reading rules, so that a field
// is scored with one table look-up per byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "code_page_detect/character_model.h"
#include "code_page_detect/reading_rules.h"

namespace code_page_detect {

class CReadingTable {
 public:
  CReadingTable(uint32_t codePage, const CharacterModel& model);

  // The field's score: kUnreadableField when a byte does not come back from
  // its reading, else the statistics' log-probability of the reading with
  // what the rules add (a cut field has no end symbol).
  double FieldScore(std::string_view bytes, bool cut) const;
  // Whether the two pages read the field alike.
  bool ReadsAlike(const CReadingTable& other, std::string_view bytes) const;

 private:
  // FieldScore, with kMarks for a field with an invisible mark in this
  // page's reading (the first one found scores the field again so).
  template <bool kMarks>
  double Score(std::string_view bytes, bool cut) const;

  // Classes of bytes: each byte beyond ASCII its own, then the ASCII classes
  // of the statistics (26 letters, digit, space, other sign) and the field's
  // start and end.
  static constexpr size_t kHigh = 128;
  static constexpr size_t kClassCount = kHigh + 26 + 3 + 2;
  static constexpr uint8_t kStartClass = kClassCount - 2;
  static constexpr uint8_t kEndClass = kClassCount - 1;

  std::array<char16_t, 256> m_units{};   // the reading of each byte
  std::array<bool, 256> m_readable{};    // whether the byte comes back from it
  std::array<bool, 256> m_plain{};       // readable and no invisible mark
  std::array<Alphabet, 256> m_alphabets{};
  std::array<uint8_t, 256> m_classes{};
  std::vector<float> m_pairScores;       // [prev class * kClassCount + next class]
};

}  // namespace code_page_detect
