// Rules of our own on the readings of a field, beside the character
// statistics: readings no text has, letters that do not meet, and marks no
// word list holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace code_page_detect {

// Scores of readings no text has: bytes that do not come back from their
// reading (an invalid or cut multi-byte sequence), and C1 control, private
// use and replacement characters, which no tag writer types.
constexpr double kUnreadableField = -1000.0;
constexpr double kUnlikelyCharacter = -20.0;

// Words do not mix letters of two alphabets: a reading that puts them side
// by side took the letters of one for another's ("Bogotá" in KOI8-R is
// "BogotА", in 1255 "Bogotב").
constexpr double kMixedAlphabets = -15.0;

inline bool IsUnlikely(char16_t unit) {
  return (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF) || unit == 0xFFFD;
}

enum class Alphabet { kNone, kLatin, kGreek, kCyrillic, kHebrew, kArabic, kThai };

inline bool IsRightToLeft(Alphabet alphabet) {
  return alphabet == Alphabet::kHebrew || alphabet == Alphabet::kArabic;
}

inline Alphabet AlphabetOf(char16_t unit) {
  if ((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z') return Alphabet::kLatin;
  if (unit >= 0x00C0 && unit <= 0x024F && unit != 0x00D7 && unit != 0x00F7) return Alphabet::kLatin;
  if (unit >= 0x0370 && unit <= 0x03FF) return Alphabet::kGreek;
  if (unit >= 0x0400 && unit <= 0x04FF) return Alphabet::kCyrillic;
  if (unit >= 0x05D0 && unit <= 0x05EA) return Alphabet::kHebrew;
  if (unit >= 0x0620 && unit <= 0x064A) return Alphabet::kArabic;
  if (unit >= 0x0E01 && unit <= 0x0E2E) return Alphabet::kThai;
  return Alphabet::kNone;
}

// What the rules add for the unit next after prev (prev 0 at a field's start).
inline double RulesScore(char16_t prev, char16_t next) {
  double score = IsUnlikely(next) ? kUnlikelyCharacter : 0;
  const Alphabet a = AlphabetOf(prev);
  const Alphabet b = AlphabetOf(next);
  if (a != Alphabet::kNone && b != Alphabet::kNone && a != b) score += kMixedAlphabets;
  return score;
}

// The invisible marks of bidirectional and joined text (U+200C to U+200F:
// zero-width non-joiner and joiner, left-to-right and right-to-left marks),
// which Hebrew and Arabic text typed on Windows carries where it meets Latin
// words, numbers and signs, and Persian inside words: no word list holds
// them, so the statistics and the rules read a field as if they were not
// there. In a field with Hebrew or Arabic letters each costs about what a
// rare letter costs; a mark of direction inside a word of one of them, and
// any mark in other text, is typed by no one (1255 reads Lithuanian "ž" and
// KOI8-R's "Ч" as marks).
constexpr double kInvisibleMark = -5.0;

inline bool IsInvisibleMark(char16_t unit) { return unit >= 0x200C && unit <= 0x200F; }

// The cost of a field's invisible marks, told its units one by one (a mark,
// or the alphabet of any other).
class CInvisibleMarks {
 public:
  void Mark(char16_t unit) {
    const bool direction = unit == 0x200E || unit == 0x200F;  // left-to-right, right-to-left
    ++(direction ? m_nDirectionPending : m_nLikely);
  }
  void Visible(Alphabet alphabet) {
    if (m_nDirectionPending > 0) {
      const bool insideWord = IsRightToLeft(alphabet) && alphabet == m_lastAlphabet;
      (insideWord ? m_nUnlikely : m_nLikely) += m_nDirectionPending;
      m_nDirectionPending = 0;
    }
    m_bRightToLeft = m_bRightToLeft || IsRightToLeft(alphabet);
    m_lastAlphabet = alphabet;
  }
  double Score() const {
    const size_t likely = m_nLikely + m_nDirectionPending;
    return static_cast<double>(m_nUnlikely) * kUnlikelyCharacter +
           static_cast<double>(likely) * (m_bRightToLeft ? kInvisibleMark : kUnlikelyCharacter);
  }

 private:
  size_t m_nDirectionPending = 0;  // marks of direction since the last other unit
  size_t m_nLikely = 0;
  size_t m_nUnlikely = 0;
  bool m_bRightToLeft = false;
  Alphabet m_lastAlphabet = Alphabet::kNone;
};

}  // namespace code_page_detect
