#include "code_page_detect/code_page_detect.h"

#include <string_view>

#include "code_page_detect/character_model.h"
#include "platform/platform.h"

namespace code_page_detect {

namespace {

struct Candidate {
  uint32_t uCodePage;
  const char* pModel;
  // Natural logarithm of the weight the candidate starts with: Western text
  // is the commonest, so a close call goes its way.
  double dLogPrior;
};

constexpr Candidate kCandidates[] = {
    {1252, "western", 2.0},   {1250, "central", 0.0},    {1251, "cyrillic", 0.0},
    {20866, "cyrillic", 0.0}, {1253, "greek", 0.0},      {932, "japanese", 0.0},
    {936, "simplified", 0.0}, {950, "traditional", 0.0}, {949, "korean", 0.0},
};

// Scores of readings no text has: bytes that do not come back from their
// reading (an invalid or cut multi-byte sequence), and C1 control, private
// use and replacement characters, which no tag writer types.
constexpr double kUnreadableField = -1000.0;
constexpr double kUnlikelyCharacter = -20.0;

bool IsPlainAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool IsUnlikely(char16_t unit) {
  return (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF) || unit == 0xFFFD;
}

// Words do not mix a Latin letter with a Cyrillic or Greek one: a reading
// that puts them side by side took Western letters for another alphabet
// ("Bogotá" in KOI8-R is "BogotА").
constexpr double kMixedAlphabets = -15.0;

bool IsAsciiLetter(char16_t unit) { return (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'; }
bool IsCyrillicOrGreek(char16_t unit) { return unit >= 0x0370 && unit <= 0x04FF; }
bool MixesAlphabets(char16_t a, char16_t b) {
  return (IsAsciiLetter(a) && IsCyrillicOrGreek(b)) || (IsCyrillicOrGreek(a) && IsAsciiLetter(b));
}

// A field is at most 30 bytes; anything longer is read in this many bytes at most.
constexpr int kFieldMax = 256;
// A field this long (the comment beside a track number has 28 bytes) was most
// likely cut to fit by its writer, inside a word.
constexpr size_t kCutFieldLength = 28;

// The field read in codePage, empty when it cannot be read.
std::u16string Reading(uint32_t codePage, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size() < kFieldMax ? bytes.size() : kFieldMax);
  char16_t units[kFieldMax];
  const int n = length == 0 ? 0
                            : platform::MultiByteToWideChar(codePage, 0, bytes.data(), length,
                                                            units, kFieldMax);
  return std::u16string(units, static_cast<size_t>(n > 0 ? n : 0));
}

double FieldScore(const Candidate& candidate, const CharacterModel& model,
                  std::string_view bytes) {
  if (IsPlainAscii(bytes)) return 0;
  const std::u16string units = Reading(candidate.uCodePage, bytes);
  char back[kFieldMax * 2];
  const int n = units.empty() ? 0
                              : platform::WideCharToMultiByte(
                                    candidate.uCodePage, 0, units.data(),
                                    static_cast<int>(units.size()), back, sizeof back, nullptr,
                                    nullptr);
  if (units.empty() || std::string_view(back, static_cast<size_t>(n)) != bytes.substr(0, kFieldMax)) {
    return kUnreadableField;
  }
  double score = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsUnlikely(units[i])) score += kUnlikelyCharacter;
    if (i > 0 && MixesAlphabets(units[i - 1], units[i])) score += kMixedAlphabets;
  }
  return score + FieldLogProbability(model, units, bytes.size() >= kCutFieldLength);
}

bool ReadsAlike(uint32_t first, uint32_t second, const std::vector<TagFields>& tags) {
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (Reading(first, field) != Reading(second, field)) return false;
    }
  }
  return true;
}

bool AllPlainAscii(const std::vector<TagFields>& tags) {
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (!IsPlainAscii(field)) return false;
    }
  }
  return true;
}

}  // namespace

const std::vector<uint32_t>& CandidateCodePages() {
  static const std::vector<uint32_t> pages = [] {
    std::vector<uint32_t> list;
    for (const Candidate& candidate : kCandidates) list.push_back(candidate.uCodePage);
    return list;
  }();
  return pages;
}

std::vector<CandidateScore> ScoreCandidates(const std::vector<TagFields>& tags) {
  std::vector<CandidateScore> scores;
  for (const Candidate& candidate : kCandidates) {
    const CharacterModel* model = FindCharacterModel(candidate.pModel);
    double score = candidate.dLogPrior;
    for (const TagFields& fields : tags) {
      for (const std::string& field : fields) {
        score += model != nullptr ? FieldScore(candidate, *model, field) : kUnreadableField;
      }
    }
    scores.push_back({candidate.uCodePage, score});
  }
  return scores;
}

uint32_t DetectFolder(const std::vector<TagFields>& tags) {
  if (AllPlainAscii(tags)) return kPlainAscii;
  const std::vector<CandidateScore> scores = ScoreCandidates(tags);
  const CandidateScore* best = &scores[0];
  for (const CandidateScore& candidate : scores) {
    if (candidate.dScore > best->dScore) best = &candidate;
  }
  // Where an earlier candidate reads every field alike ("Bogotá" in 1250 and
  // 1252), the answer is that one: the same text, the commoner code page.
  for (const CandidateScore& candidate : scores) {
    if (&candidate == best || ReadsAlike(candidate.uCodePage, best->uCodePage, tags)) {
      return candidate.uCodePage;
    }
  }
  return best->uCodePage;
}

uint32_t DetectTag(const TagFields& fields) { return DetectFolder({fields}); }

}  // namespace code_page_detect
