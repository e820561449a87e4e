/*
 * Turns one single-byte code page and a character model into tables, then scores fields of bytes
 * with them. The constructor does the costly work: it reads each byte through the platform, sorts
 * the bytes into classes and adds up the model's and the rules' scores for each pair of classes.
 * Scoring then walks a field from the start class and adds one table entry per visible byte. The
 * scoring methods change none of the tables.
 */
#include "code_page_detect/reading_table.h"

#include <algorithm>
#include <utility>

#include "code_page_detect/reading_rules.h"
#include "platform/platform.h"

namespace code_page_detect {

CReadingTable::CReadingTable(uint32_t codePage, const CharacterModel& model)
    : m_pairScores(kClassCount * kClassCount) {
  // The class of each byte, and a unit and symbol standing for each class.
  std::array<char16_t, kClassCount> classUnit{};
  std::array<uint16_t, kClassCount> classSymbol{};
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    char16_t unit = 0;
    const bool read = platform::MultiByteToWideChar(codePage, 0, &byte, 1, &unit, 1) == 1;
    char back[2] = {};
    m_units[b] = read ? unit : 0;
    // A byte is readable only when its unit converts back to that same byte, so a substituted or
    // approximate mapping does not count.
    m_readable[b] = read && platform::WideCharToMultiByte(codePage, 0, &unit, 1, back, 2,
                                                          nullptr, nullptr) == 1 &&
                    back[0] == byte;
    m_plain[b] = m_readable[b] && !IsInvisibleMark(unit);
    m_alphabets[b] = m_readable[b] ? AlphabetOf(unit) : Alphabet::kNone;
    uint8_t cls;
    if (b >= 0x80) {
      cls = static_cast<uint8_t>(b - 0x80);
    } else if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') {
      // Setting bit 0x20 folds the case: 'Q' (0x51) becomes 'q' (0x71) and gets class 128 + 16 =
      // 144, while byte 0xE9 got 105 above.
      cls = static_cast<uint8_t>(kHigh + ((b | 0x20) - 'a'));
    } else if (b >= '0' && b <= '9') {
      cls = kHigh + 26;
    } else if (b == ' ') {
      cls = kHigh + 27;
    } else {
      cls = kHigh + 28;
    }
    m_classes[b] = cls;
    // Bytes sharing an ASCII class overwrite each other, so the last one stands for it: 'a' (0x61)
    // replaces 'A' (0x41).
    if (b < 0x80 || m_readable[b]) {
      classUnit[cls] = m_units[b];
      classSymbol[cls] = SymbolOf(m_units[b]);
    }
  }
  classSymbol[kStartClass] = kStartSymbol;
  classSymbol[kEndClass] = kEndSymbol;
  // Every pair scores the model's fallback, then the pairs it kept their own.
  const CModelScorer scorer(model);
  std::array<double, kClassCount> next{}, first{};
  for (size_t c = 0; c < kClassCount; ++c) {
    next[c] = scorer.NextWeight(classSymbol[c]);
    first[c] = scorer.FirstWeight(classSymbol[c]);
  }
  std::vector<double> statistics(kClassCount * kClassCount);
  for (size_t p = 0; p < kClassCount; ++p) {
    for (size_t n = 0; n < kClassCount; ++n) statistics[p * kClassCount + n] = next[n] - first[p];
  }
  // Symbols beyond ASCII are units of this page's bytes; sorted, to find the
  // classes of the pairs the model kept.
  std::vector<std::pair<uint16_t, uint8_t>> classOf;
  for (size_t c = 0; c < kClassCount; ++c) classOf.emplace_back(classSymbol[c], c);
  std::sort(classOf.begin(), classOf.end());
  const auto find = [&](uint16_t symbol) {
    const auto found = std::lower_bound(classOf.begin(), classOf.end(),
                                        std::pair<uint16_t, uint8_t>(symbol, 0));
    return found != classOf.end() && found->first == symbol ? int{found->second} : -1;
  };
  scorer.ForEachKeptPair([&](uint16_t prev, uint16_t nextSymbol, double logProbability) {
    const int p = find(prev);
    const int n = find(nextSymbol);
    // Pairs with a symbol this page lacks are skipped. This must follow the fallback fill, which
    // would overwrite these values.
    if (p >= 0 && n >= 0) statistics[p * kClassCount + n] = logProbability;
  });
  for (size_t p = 0; p < kClassCount; ++p) {
    for (size_t n = 0; n < kClassCount; ++n) {
      const char16_t prevUnit = p == kStartClass ? 0 : classUnit[p];
      // The rules add nothing where the next class is a field edge; a field's first byte is judged
      // against unit 0.
      const double rules = n == kEndClass || n == kStartClass ? 0 : RulesScore(prevUnit, classUnit[n]);
      m_pairScores[p * kClassCount + n] = static_cast<float>(statistics[p * kClassCount + n] + rules);
    }
  }
}

double CReadingTable::FieldScore(std::string_view bytes, bool cut) const {
  return Score<false>(bytes, cut);
}

template <bool kMarks>
double CReadingTable::Score(std::string_view bytes, bool cut) const {
  double sum = 0;
  size_t prev = kStartClass;
  [[maybe_unused]] CInvisibleMarks marks;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!m_plain[b]) {
      if (!m_readable[b]) return kUnreadableField;
      // The marks also need the alphabets of the bytes already passed, so scoring restarts at the
      // first byte and drops the partial sum.
      if constexpr (!kMarks) return Score<true>(bytes, cut);
      marks.Mark(m_units[b]);
      // prev stays as it is, so the visible bytes on both sides of a mark score as neighbours.
      continue;
    }
    if constexpr (kMarks) marks.Visible(m_alphabets[b]);
    const size_t next = m_classes[b];
    sum += m_pairScores[prev * kClassCount + next];
    prev = next;
  }
  // An empty field scores the start and end pair alone, or 0 when cut.
  if (!cut) sum += m_pairScores[prev * kClassCount + kEndClass];
  if constexpr (kMarks) sum += marks.Score();
  return sum;
}

bool CReadingTable::ReadsAlike(const CReadingTable& other, std::string_view bytes) const {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (m_units[b] != other.m_units[b]) return false;
  }
  return true;
}

}  // namespace code_page_detect
