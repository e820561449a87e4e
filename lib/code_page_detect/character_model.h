// Character statistics of the text each candidate code page holds, counted by
// lib/code_page_detect/model/train_model.py from packaged word lists, and the
// probability of a text under them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Natural logarithm of the probability of the field's text (UTF-16 units)
// under the model, counting only the pairs of neighbouring symbols of which
// one is beyond ASCII: the part of a text in which code pages differ. Pairs
// the model did not keep fall back on the symbol's own frequency, and symbols
// it never saw on an even share of the characters its code page holds. A cut
// text has no end symbol: its last character need not end a word.
double FieldLogProbability(const CharacterModel& model, std::u16string_view text, bool cut);

}  // namespace code_page_detect
