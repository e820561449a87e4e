#include "code_page_detect/character_model.h"

#include <algorithm>
#include <cmath>

#include "common/ascii.h"

namespace code_page_detect {

namespace {

// Weights of the fallbacks: a pair's count against its first symbol's, and a
// symbol's count against the even share (Dirichlet smoothing, one pseudo-count).
constexpr double kPairPrior = 1.0;
constexpr double kSymbolPrior = 1.0;

uint32_t SymbolCount(const CharacterModel& model, uint16_t symbol) {
  const uint16_t* end = model.pSymbols + model.nSymbols;
  const uint16_t* found = std::lower_bound(model.pSymbols, end, symbol);
  return found != end && *found == symbol ? model.pSymbolCounts[found - model.pSymbols] : 0;
}

// The count of the pair and, through firstCount, of all kept pairs that start
// with prev.
uint32_t PairCount(const CharacterModel& model, uint16_t prev, uint16_t next,
                   uint32_t* firstCount) {
  const uint32_t* end = model.pPairs + model.nPairs;
  const uint32_t low = static_cast<uint32_t>(prev) << 16;
  const uint32_t* first = std::lower_bound(model.pPairs, end, low);
  uint32_t total = 0;
  uint32_t count = 0;
  for (const uint32_t* p = first; p != end && (*p >> 16) == prev; ++p) {
    const uint16_t c = model.pPairCounts[p - model.pPairs];
    total += c;
    if ((*p & 0xFFFF) == next) count = c;
  }
  *firstCount = total;
  return count;
}

double PairLogProbability(const CharacterModel& model, uint16_t prev, uint16_t next) {
  const double evenShare = 1.0 / model.nCharactersHeld;
  const double symbol = (SymbolCount(model, next) + kSymbolPrior * evenShare) /
                        (static_cast<double>(model.nSymbolTotal) + kSymbolPrior);
  uint32_t firstCount = 0;
  const uint32_t pair = PairCount(model, prev, next, &firstCount);
  return std::log((pair + kPairPrior * symbol) / (firstCount + kPairPrior));
}

}  // namespace

uint16_t SymbolOf(char16_t unit) {
  if (unit >= 0x80) return unit;
  if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')) return ascii::ToLower(unit);
  if (unit >= '0' && unit <= '9') return '0';
  if (unit == ' ') return ' ';
  return '.';
}

const CharacterModel* FindCharacterModel(std::string_view name) {
  for (size_t i = 0; i < kCharacterModelCount; ++i) {
    if (name == kCharacterModels[i].pName) return &kCharacterModels[i];
  }
  return nullptr;
}

double FieldLogProbability(const CharacterModel& model, std::u16string_view text, bool cut) {
  double sum = 0;
  uint16_t prev = kStartSymbol;
  for (size_t i = 0; i < text.size() + (cut ? 0 : 1); ++i) {
    const uint16_t next = i < text.size() ? SymbolOf(text[i]) : kEndSymbol;
    if (prev >= 0x80 || next >= 0x80) sum += PairLogProbability(model, prev, next);
    prev = next;
  }
  return sum;
}

}  // namespace code_page_detect
