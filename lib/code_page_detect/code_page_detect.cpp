#include "code_page_detect/code_page_detect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>

#include "code_page_detect/character_model.h"
#include "code_page_detect/reading_rules.h"
#include "code_page_detect/reading_table.h"
#include "platform/platform.h"

namespace code_page_detect {

namespace {

struct Candidate {
  uint32_t uCodePage;
  const char* pModel;
  // Natural logarithm of the weight the candidate starts with: Western text
  // is the commonest, so a close call goes its way.
  double dLogPrior;
  bool bSingleByte;
};

// In their order on a tie: the commoner first. A page of several groups of
// languages is a candidate per group, side by side: a folder or tag is
// scored by the group its text is likeliest in.
constexpr Candidate kCandidates[] = {
    {1252, "western_romance", 2.0, true},
    {1252, "western_germanic", 2.0, true},
    {1252, "western_nordic", 2.0, true},
    {1252, "western_icelandic", 2.0, true},
    {1250, "central_polish", 0.0, true},
    {1250, "central_czech_slovak", 0.0, true},
    {1250, "central_hungarian", 0.0, true},
    {1250, "central_south_slavic", 0.0, true},
    {1250, "central_romanian", 0.0, true},
    {1251, "cyrillic_east", 0.0, true},
    {1251, "cyrillic_south", 0.0, true},
    {20866, "cyrillic_east", 0.0, true},
    {1253, "greek", 0.0, true},
    {1254, "turkish", 0.0, true},
    {1257, "baltic_lithuanian", 0.0, true},
    {1257, "baltic_latvian", 0.0, true},
    {1257, "baltic_estonian", 0.0, true},
    {1255, "hebrew", 0.0, true},
    {1256, "arabic", 0.0, true},
    {874, "thai", 0.0, true},
    {21866, "cyrillic_east", 0.0, true},
    {866, "cyrillic_east", 0.0, true},
    {932, "japanese", 0.0, false},
    {936, "simplified", 0.0, false},
    {950, "traditional", 0.0, false},
    {949, "korean", 0.0, false},
};
constexpr size_t kCandidateCount = sizeof kCandidates / sizeof kCandidates[0];

// The tags of one decision: a folder's, or one tag.
using Tags = std::span<const TagFields>;

// How far the best reading must be ahead of the best one that gives another
// text (natural logarithm of the ratio of their likelihoods) to be taken.
constexpr double kClearMargin = 6.0;
// When no reading is clearly ahead, the page the user has is kept only where
// it is itself among the likely readings: one this far behind the best would
// show a text no likelier than the rivals' ("עבור" in 1252 is "òáåø", where
// 1255 and 1251 are close), so the best is taken.
constexpr double kKeptFarBehind = 3 * kClearMargin;

// A field is at most 30 bytes; anything longer is read in this many bytes at most.
constexpr int kFieldMax = 256;
// A field this long (the comment beside a track number has 28 bytes) was most
// likely cut to fit by its writer, inside a word.
constexpr size_t kCutFieldLength = 28;

bool IsPlainAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The field read in codePage, empty when it cannot be read.
std::u16string Reading(uint32_t codePage, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size() < kFieldMax ? bytes.size() : kFieldMax);
  char16_t units[kFieldMax];
  const int n = length == 0 ? 0
                            : platform::MultiByteToWideChar(codePage, 0, bytes.data(), length,
                                                            units, kFieldMax);
  return std::u16string(units, static_cast<size_t>(n > 0 ? n : 0));
}

// A multi-byte candidate: the field read through the platform's conversions,
// kept only when its bytes come back from the reading, and scored unit by unit
// (none of these pages holds an invisible mark).
double MultiByteFieldScore(const Candidate& candidate, const CModelScorer& scorer,
                           std::string_view bytes, double floor) {
  const std::u16string units = Reading(candidate.uCodePage, bytes);
  char back[kFieldMax * 2];
  const int n = units.empty() ? 0
                              : platform::WideCharToMultiByte(
                                    candidate.uCodePage, 0, units.data(),
                                    static_cast<int>(units.size()), back, sizeof back, nullptr,
                                    nullptr);
  if (units.empty() ||
      std::string_view(back, static_cast<size_t>(n)) != bytes.substr(0, kFieldMax)) {
    return kUnreadableField;
  }
  double score = 0;
  for (size_t i = 0; i < units.size(); ++i) score += RulesScore(i > 0 ? units[i - 1] : 0, units[i]);
  return score + scorer.LogProbability(units, bytes.size() >= kCutFieldLength, floor - score);
}

// What scoring needs of every candidate, made once.
struct Scorers {
  std::array<std::unique_ptr<CReadingTable>, kCandidateCount> single;  // single-byte pages
  std::array<std::unique_ptr<CModelScorer>, kCandidateCount> multi;    // the others
};

const Scorers& TheScorers() {
  static const Scorers scorers = [] {
    Scorers made;
    for (size_t i = 0; i < kCandidateCount; ++i) {
      const CharacterModel* model = FindCharacterModel(kCandidates[i].pModel);
      if (model == nullptr) continue;
      if (kCandidates[i].bSingleByte) {
        made.single[i] = std::make_unique<CReadingTable>(kCandidates[i].uCodePage, *model);
      } else {
        made.multi[i] = std::make_unique<CModelScorer>(*model);
        // The page's conversion table, here rather than at the first field.
        PreparePage(kCandidates[i].uCodePage);
      }
    }
    return made;
  }();
  return scorers;
}

// The multi-byte scores of the last few fields scored on this thread: tags
// detected one by one (--code-page=auto) repeat their album's artist and
// album, and reading a field through the platform costs most.
class CRecentFields {
 public:
  // The place of the field's score for the candidate: NaN until it is scored.
  double* Find(std::string_view bytes, size_t candidate) {
    for (Entry& entry : m_entries) {
      if (entry.bytes == bytes) return &entry.scores[candidate];
    }
    Entry& entry = m_entries[m_nNext++ % kEntries];
    entry.bytes.assign(bytes);
    entry.scores.fill(std::numeric_limits<double>::quiet_NaN());
    return &entry.scores[candidate];
  }

 private:
  static constexpr size_t kEntries = 4;
  struct Entry {
    std::string bytes;
    std::array<double, kCandidateCount> scores;
  };
  std::array<Entry, kEntries> m_entries = [] {
    std::array<Entry, kEntries> entries;
    for (Entry& entry : entries) entry.scores.fill(std::numeric_limits<double>::quiet_NaN());
    return entries;
  }();
  size_t m_nNext = 0;
};

// The field's score for the candidate; minus infinity as soon as a multi-byte
// reading falls below floor (a single-byte one costs too little to stop).
double FieldScore(size_t candidate, std::string_view bytes, double floor) {
  const Scorers& scorers = TheScorers();
  if (scorers.single[candidate]) {
    return scorers.single[candidate]->FieldScore(bytes, bytes.size() >= kCutFieldLength);
  }
  if (!scorers.multi[candidate]) return kUnreadableField;
  thread_local CRecentFields recent;
  double* score = recent.Find(bytes, candidate);
  if (!std::isnan(*score)) return *score;
  const double scored =
      MultiByteFieldScore(kCandidates[candidate], *scorers.multi[candidate], bytes, floor);
  if (!std::isinf(scored)) *score = scored;  // a score left unfinished is not kept
  return scored;
}

bool ReadsAlike(size_t first, size_t second, Tags tags) {
  const Scorers& scorers = TheScorers();
  const CReadingTable* a = scorers.single[first].get();
  const CReadingTable* b = scorers.single[second].get();
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (IsPlainAscii(field)) continue;
      if (a != nullptr && b != nullptr) {
        if (!a->ReadsAlike(*b, field)) return false;
      } else if (Reading(kCandidates[first].uCodePage, field) !=
                 Reading(kCandidates[second].uCodePage, field)) {
        return false;
      }
    }
  }
  return true;
}

bool AllPlainAscii(Tags tags) {
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (!IsPlainAscii(field)) return false;
    }
  }
  return true;
}

// Each candidate's score over the tags. A folder repeats its artist and album
// in every tag: a field the same as the one in the same place of the tag
// before is counted again without being read again. With prune, a candidate
// is left as soon as it falls more than kClearMargin behind one scored before
// it: scores only fall, so it can be neither the answer nor a close rival.
// The single-byte candidates go first, whose tables make them cheap, led by
// the one that reads the first field beyond ASCII best (scored by all of them
// first), so that the rest are mostly left after that field; the order in
// which candidates are scored changes no answer, only the work.
std::array<double, kCandidateCount> Scores(Tags tags, bool prune) {
  // The fields beyond ASCII, in order; one the same as the field in the same
  // place of the tag before takes the score of the first of its run.
  struct Item {
    std::string_view bytes;
    size_t repeats;  // the index of the item it repeats, or its own
  };
  std::vector<Item> items;
  std::vector<size_t> lastAt;  // per place in the tag: its item in the tag before, or npos
  for (size_t t = 0; t < tags.size(); ++t) {
    const TagFields& fields = tags[t];
    lastAt.resize(std::max(lastAt.size(), fields.size()), std::string::npos);
    for (size_t f = 0; f < lastAt.size(); ++f) {
      if (f >= fields.size() || IsPlainAscii(fields[f])) {
        lastAt[f] = std::string::npos;
        continue;
      }
      const size_t before = lastAt[f];
      const bool repeat = before != std::string::npos && items[before].bytes == fields[f];
      items.push_back({fields[f], repeat ? items[before].repeats : items.size()});
      lastAt[f] = items.size() - 1;
    }
  }
  std::array<double, kCandidateCount> scores;
  for (size_t c = 0; c < kCandidateCount; ++c) scores[c] = kCandidates[c].dLogPrior;
  if (items.empty()) return scores;
  // Every single-byte candidate's score of the first item, and the lead.
  std::array<double, kCandidateCount> first{};
  size_t lead = kCandidateCount;
  for (size_t c = 0; c < kCandidateCount; ++c) {
    if (!kCandidates[c].bSingleByte) continue;
    first[c] = FieldScore(c, items[0].bytes, -std::numeric_limits<double>::infinity());
    if (lead == kCandidateCount || scores[c] + first[c] > scores[lead] + first[lead]) lead = c;
  }
  std::array<size_t, kCandidateCount> order;
  size_t n = 0;
  if (lead != kCandidateCount) order[n++] = lead;
  for (const bool singleByte : {true, false}) {
    for (size_t c = 0; c < kCandidateCount; ++c) {
      if (kCandidates[c].bSingleByte == singleByte && c != lead) order[n++] = c;
    }
  }
  double floor = -std::numeric_limits<double>::infinity();  // where scoring stops
  std::vector<double> itemScores(items.size());
  for (size_t k = 0; k < n; ++k) {
    const size_t c = order[k];
    for (size_t i = 0; i < items.size() && scores[c] >= floor; ++i) {
      if (items[i].repeats != i) {
        itemScores[i] = itemScores[items[i].repeats];
      } else if (i == 0 && kCandidates[c].bSingleByte) {
        itemScores[i] = first[c];
      } else {
        itemScores[i] = FieldScore(c, items[i].bytes, floor - scores[c]);
      }
      scores[c] += itemScores[i];
    }
    if (prune) floor = std::max(floor, scores[c] - kClearMargin);
  }
  return scores;
}

// The answer over the scores: the best candidate or, of those that read the
// tags alike, the first; and whether it is clearly ahead of every candidate
// whose reading differs.
Detection Choose(const std::array<double, kCandidateCount>& scores,
                 Tags tags) {
  size_t best = 0;
  for (size_t c = 1; c < kCandidateCount; ++c) {
    if (scores[c] > scores[best]) best = c;
  }
  size_t answer = best;
  for (size_t c = 0; c < best; ++c) {
    if (ReadsAlike(c, best, tags)) {
      answer = c;
      break;
    }
  }
  bool clear = true;
  for (size_t c = 0; c < kCandidateCount && clear; ++c) {
    if (c != best && scores[best] - scores[c] < kClearMargin &&
        !ReadsAlike(c, best, tags)) {
      clear = false;
    }
  }
  return {kCandidates[answer].uCodePage, clear};
}

// Whether the kept page reads the tags' texts far worse than the best
// candidate does; a page that is no candidate never does. Each text beyond
// ASCII counts once: a folder's album repeated in every tag tells nothing
// more of its page the tenth time, and would turn a small lead ("и" ahead of
// a lone Italian "è") into a large one. Scored in full, as pruning leaves the
// scores of those behind unfinished.
bool KeptFarBehind(Tags tags, uint32_t keptCodePage) {
  TagFields texts;
  std::unordered_set<std::string_view> seen;
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (!IsPlainAscii(field) && seen.insert(field).second) texts.push_back(field);
    }
  }
  double best = -std::numeric_limits<double>::infinity();
  const CandidateScore* kept = nullptr;
  const std::vector<CandidateScore> pages = ScoreCandidates({texts});
  for (const CandidateScore& page : pages) {
    best = std::max(best, page.dScore);
    if (page.uCodePage == keptCodePage) kept = &page;
  }
  return kept != nullptr && best - kept->dScore >= kKeptFarBehind;
}

Detection DetectOrKeep(Tags tags, uint32_t keptCodePage) {
  if (AllPlainAscii(tags)) return {kPlainAscii, true};
  const Detection detected = Choose(Scores(tags, true), tags);
  if (detected.bDetected || KeptFarBehind(tags, keptCodePage)) return {detected.uCodePage, true};
  return {keptCodePage, false};
}

uint32_t Detect(Tags tags) {
  if (AllPlainAscii(tags)) return kPlainAscii;
  return Choose(Scores(tags, true), tags).uCodePage;
}

}  // namespace

void Prepare() { TheScorers(); }

void PreparePage(uint32_t codePage) {
  char16_t unit = 0;
  platform::MultiByteToWideChar(codePage, 0, "A", 1, &unit, 1);
}

const std::vector<uint32_t>& CandidateCodePages() {
  static const std::vector<uint32_t> pages = [] {
    std::vector<uint32_t> list;
    for (const Candidate& candidate : kCandidates) {
      if (list.empty() || list.back() != candidate.uCodePage) list.push_back(candidate.uCodePage);
    }
    return list;
  }();
  return pages;
}

std::vector<CandidateScore> ScoreCandidates(const std::vector<TagFields>& tags) {
  const std::array<double, kCandidateCount> scores = Scores(tags, false);
  std::vector<CandidateScore> list;
  for (size_t c = 0; c < kCandidateCount; ++c) {
    // A page's score is that of its likeliest group of languages.
    if (!list.empty() && list.back().uCodePage == kCandidates[c].uCodePage) {
      list.back().dScore = std::max(list.back().dScore, scores[c]);
    } else {
      list.push_back({kCandidates[c].uCodePage, scores[c]});
    }
  }
  return list;
}

Detection DetectFolderOrKeep(const std::vector<TagFields>& tags, uint32_t keptCodePage) {
  return DetectOrKeep(tags, keptCodePage);
}

Detection DetectTagOrKeep(const TagFields& fields, uint32_t keptCodePage) {
  return DetectOrKeep(Tags(&fields, 1), keptCodePage);
}

uint32_t DetectFolder(const std::vector<TagFields>& tags) { return Detect(tags); }

uint32_t DetectTag(const TagFields& fields) { return Detect(Tags(&fields, 1)); }

}  // namespace code_page_detect
