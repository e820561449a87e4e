/*
 * Turns a model's raw counts into logarithms once, in the constructor, so that scoring a text
 * takes mostly table lookups. LogProbability folds each unit to a symbol and sums
 * PairLogProbability over neighbours, which takes a kept pair's stored value or else combines
 * NextWeight and FirstWeight. Two hash indices lead from a symbol or pair to its place in the
 * model's arrays. The scorer keeps a reference to the model, which must outlive it.
 */
#include "code_page_detect/character_model.h"

#include <algorithm>
#include <cmath>

#include "common/ascii.h"

namespace code_page_detect {

namespace {

// Weights of the fallbacks: a pair's count against its first symbol's, and a
// symbol's count against the even share (Dirichlet smoothing, one pseudo-count).
constexpr double kPairPrior = 10.0;
constexpr double kSymbolPrior = 1.0;

}  // namespace

uint16_t SymbolOf(char16_t unit) {
  if (unit >= 0x80) return unit;
  if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')) return ascii::ToLower(unit);
  if (unit >= '0' && unit <= '9') return '0';
  if (unit == ' ') return ' ';
  // ASCII control characters land here too, so no text unit can pass for kStartSymbol or
  // kEndSymbol.
  return '.';
}

const CharacterModel* FindCharacterModel(std::string_view name) {
  for (size_t i = 0; i < kCharacterModelCount; ++i) {
    if (name == kCharacterModels[i].pName) return &kCharacterModels[i];
  }
  return nullptr;
}

void CModelScorer::CIndex::Reserve(size_t count) {
  // A power of two lets Slot and the probes wrap with a mask. At least half the slots stay empty,
  // which is what ends the loop in Find: 100 keys get 256 slots.
  size_t size = 16;
  while (size < count * 2) size *= 2;
  m_keys.assign(size, 0);
  m_indices.assign(size, 0);
}

// Needs Reserve first, for at least as many keys as will be added, and a key other than 0, which
// marks an empty slot.
void CModelScorer::CIndex::Add(uint32_t key, uint32_t index) {
  const size_t mask = m_keys.size() - 1;
  size_t slot = Slot(key, mask);
  while (m_keys[slot] != 0) slot = (slot + 1) & mask;
  m_keys[slot] = key;
  m_indices[slot] = index;
}

int64_t CModelScorer::CIndex::Find(uint32_t key) const {
  const size_t mask = m_keys.size() - 1;
  for (size_t slot = Slot(key, mask);; slot = (slot + 1) & mask) {
    if (m_keys[slot] == key) return m_indices[slot];
    if (m_keys[slot] == 0) return -1;
  }
}

CModelScorer::CModelScorer(const CharacterModel& model)
    : m_model(model), m_logSymbol(model.nSymbols), m_logFirst(model.nSymbols),
      m_logPair(model.nPairs) {
  const double evenShare = kSymbolPrior / model.nCharactersHeld;
  const double total = static_cast<double>(model.nSymbolTotal) + kSymbolPrior;
  m_logUnseen = static_cast<float>(std::log(evenShare / total));
  std::vector<double> symbol(model.nSymbols);
  std::vector<uint32_t> first(model.nSymbols, 0);
  for (size_t i = 0; i < model.nSymbols; ++i) {
    symbol[i] = (model.pSymbolCounts[i] + evenShare) / total;
    m_logSymbol[i] = static_cast<float>(std::log(symbol[i]));
  }
  m_symbolIndex.Reserve(model.nSymbols);
  for (size_t i = 0; i < model.nSymbols; ++i) {
    m_symbolIndex.Add(model.pSymbols[i], static_cast<uint32_t>(i));
  }
  m_pairIndex.Reserve(model.nPairs);
  for (size_t p = 0; p < model.nPairs; ++p) {
    m_pairIndex.Add(model.pPairs[p], static_cast<uint32_t>(p));
  }
  // Works only once m_symbolIndex is filled above.
  const auto indexOf = [&](uint16_t s) { return SymbolIndex(s); };
  for (size_t p = 0; p < model.nPairs; ++p) {
    const auto prev = indexOf(static_cast<uint16_t>(model.pPairs[p] >> 16));
    // Sums the kept pairs only, so this can be less than the symbol's own count.
    if (prev >= 0) first[prev] += model.pPairCounts[p];
  }
  for (size_t i = 0; i < model.nSymbols; ++i) {
    m_logFirst[i] = static_cast<float>(std::log(first[i] + kPairPrior));
  }
  for (size_t p = 0; p < model.nPairs; ++p) {
    const auto prev = indexOf(static_cast<uint16_t>(model.pPairs[p] >> 16));
    const auto next = indexOf(static_cast<uint16_t>(model.pPairs[p] & 0xFFFF));
    const double nextSymbol = next >= 0 ? symbol[next] : std::exp(m_logUnseen);
    const double firstCount = prev >= 0 ? first[prev] : 0;
    // With first 90 and a next symbol of probability 0.02, a pair counted 30 times gets (30 + 0.2)
    // / 100 = 0.302.
    m_logPair[p] = static_cast<float>(
        std::log((model.pPairCounts[p] + kPairPrior * nextSymbol) / (firstCount + kPairPrior)));
  }
}

double CModelScorer::NextWeight(uint16_t next) const {
  const int64_t found = SymbolIndex(next);
  return (found >= 0 ? m_logSymbol[found] : m_logUnseen) + std::log(kPairPrior);
}

double CModelScorer::FirstWeight(uint16_t prev) const {
  const int64_t found = SymbolIndex(prev);
  return found >= 0 ? m_logFirst[found] : 0;
}

double CModelScorer::PairLogProbability(uint16_t prev, uint16_t next) const {
  const int64_t pair = m_pairIndex.Find(static_cast<uint32_t>(prev) << 16 | next);
  if (pair >= 0) return m_logPair[pair];
  return NextWeight(next) - FirstWeight(prev);
}

double CModelScorer::LogProbability(std::u16string_view text, bool cut, double floor) const {
  double sum = 0;
  uint16_t prev = kStartSymbol;
  // An uncut text takes one step more, to kEndSymbol: "ab" scores three pairs, or two when cut.
  for (size_t i = 0; i < text.size() + (cut ? 0 : 1); ++i) {
    const uint16_t next = i < text.size() ? SymbolOf(text[i]) : kEndSymbol;
    sum += PairLogProbability(prev, next);
    if (sum < floor) return -std::numeric_limits<double>::infinity();
    prev = next;
  }
  return sum;
}

}  // namespace code_page_detect
