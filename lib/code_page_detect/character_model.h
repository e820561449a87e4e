// Character statistics of the text each candidate code page holds, counted by
// lib/code_page_detect/model/train_model.py from packaged word lists, and the
// probability of a text under them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace code_page_detect {

// The counts of one model (see character_model_data.cpp): symbols sorted, with
// their counts; pairs as prev << 16 | next, sorted, with their counts.
struct CharacterModel {
  const char* pName;
  const uint16_t* pSymbols;
  const uint32_t* pSymbolCounts;
  size_t nSymbols;
  const uint32_t* pPairs;
  const uint16_t* pPairCounts;
  size_t nPairs;
  uint32_t nSymbolTotal;       // all symbols counted
  uint32_t nCharactersHeld;    // characters beyond ASCII the model's code page holds
};

extern const CharacterModel kCharacterModels[];
extern const size_t kCharacterModelCount;

// What the statistics see of a UTF-16 unit: a unit beyond ASCII is itself, an
// ASCII letter its lower-case form, a digit '0', a space ' ', any other ASCII
// character '.'. A field starts with kStartSymbol and ends with kEndSymbol.
constexpr uint16_t kStartSymbol = 0x02;
constexpr uint16_t kEndSymbol = 0x03;
uint16_t SymbolOf(char16_t unit);

// The model of that name, null when there is none.
const CharacterModel* FindCharacterModel(std::string_view name);

// A model's probabilities, their logarithms worked out once from its counts.
// Every pair of neighbouring symbols is scored, ASCII ones too: a reading
// that puts a lone Hebrew letter between Latin words ("Mis א jour") is
// unlikely for the ASCII around it as well. Pairs the model did not keep fall
// back on the symbol's own frequency, and symbols it never saw on an even
// share of the characters its code page holds.
class CModelScorer {
 public:
  explicit CModelScorer(const CharacterModel& model);

  // Natural logarithm of the probability of next after prev.
  double PairLogProbability(uint16_t prev, uint16_t next) const;
  // The same summed over a field's text (UTF-16 units), from its start
  // symbol to its end symbol; a cut text has no end symbol: its last
  // character need not end a word. Minus infinity as soon as the sum falls
  // below floor (it only falls), for a caller that needs no more.
  double LogProbability(std::u16string_view text, bool cut,
                        double floor = -std::numeric_limits<double>::infinity()) const;

  // The parts of PairLogProbability, for tables made from it: a pair the
  // model did not keep scores NextWeight(next) - FirstWeight(prev), a kept
  // pair the score handed to ForEachKeptPair.
  double NextWeight(uint16_t next) const;
  double FirstWeight(uint16_t prev) const;
  template <typename Visit>  // Visit(uint16_t prev, uint16_t next, double logProbability)
  void ForEachKeptPair(Visit visit) const {
    for (size_t p = 0; p < m_model.nPairs; ++p) {
      visit(static_cast<uint16_t>(m_model.pPairs[p] >> 16),
            static_cast<uint16_t>(m_model.pPairs[p] & 0xFFFF), m_logPair[p]);
    }
  }

 private:
  // Where a key (a symbol, or a pair as prev << 16 | next) is in the model's
  // sorted table, found by open addressing rather than a binary search.
  class CIndex {
   public:
    void Add(uint32_t key, uint32_t index);
    // The index, or -1 when the key is not in the table.
    int64_t Find(uint32_t key) const;
    void Reserve(size_t count);

   private:
    static size_t Slot(uint32_t key, size_t mask) { return (key * 0x9E3779B1u) & mask; }
    std::vector<uint32_t> m_keys;  // 0: an empty slot (no symbol or pair has key 0)
    std::vector<uint32_t> m_indices;
  };

  int64_t SymbolIndex(uint16_t symbol) const { return m_symbolIndex.Find(symbol); }

  const CharacterModel& m_model;
  CIndex m_symbolIndex;
  CIndex m_pairIndex;
  std::vector<float> m_logSymbol;  // per symbol of the model: its frequency
  std::vector<float> m_logFirst;   // per symbol: the weight of the pairs it starts
  std::vector<float> m_logPair;    // per kept pair
  float m_logUnseen;               // a symbol the model never saw
};

}  // namespace code_page_detect
