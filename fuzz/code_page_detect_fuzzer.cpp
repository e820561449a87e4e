// The code-page detector (code_page_detect.h) on the fields of any number of
// tags, of any bytes and lengths (zero bytes inside a field included), per
// tag and per album folder. Natively its candidates read the fields with the
// POSIX layer's conversions, in the Windows build with the system's (replay
// under Wine).
//
// Input: a sequence of fields, each a header byte and its bytes. The header's
// bit 7 starts a new tag with this field (the first field always starts
// one); bits 0-6 are the field's length, 127 meaning that a little-endian
// 16-bit length follows. Past the input's end a field is cut short.
//
// Properties:
//  - the same folder gives the same answer twice;
//  - the answer is kPlainAscii exactly when no field
//    has a byte above 0x7F, else one of CandidateCodePages();
//  - a tag on its own gives the answer of a folder of that one tag;
//  - ScoreCandidates gives one finite score per candidate, in their order;
//  - the answer is the candidate with the highest score (the first of equal
//    ones) or the first candidate that reads every field as that one does;
//  - the choice that may keep a page (DetectFolderOrKeep, DetectTagOrKeep)
//    is US-ASCII, detected, for plain ASCII, else either that answer,
//    detected, or the page kept (one picked by the input's size), not
//    detected; the same twice, and a tag alone as a folder of that tag.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "code_page_detect/code_page_detect.h"
#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

using code_page_detect::TagFields;

constexpr uint8_t kNewTag = 0x80;
constexpr uint8_t kLongField = 0x7F;
// Fields up to this length have their readings compared here; the detector
// reads at most this much of a longer field (a block's fields have 30 bytes).
constexpr size_t kComparedLength = 256;

std::vector<TagFields> Tags(fuzz::Input& in) {
  std::vector<TagFields> tags;
  while (in.Left() > 0) {
    const uint8_t head = in.Byte();
    if (tags.empty() || (head & kNewTag) != 0) tags.emplace_back();
    const uint8_t length = head & 0x7F;
    const std::vector<uint8_t> bytes = in.Bytes(length == kLongField ? in.U16() : length);
    tags.back().emplace_back(bytes.begin(), bytes.end());
  }
  return tags;
}

bool PlainAscii(const std::vector<TagFields>& tags) {
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      for (char c : field) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
      }
    }
  }
  return true;
}

std::u16string Reading(uint32_t codePage, const std::string& bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int n = platform::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::u16string units(static_cast<size_t>(n), u'\0');
  platform::MultiByteToWideChar(codePage, 0, bytes.data(), length, &units[0], n);
  return units;
}

// Whether the two pages read every field alike; nullopt when a field is too
// long to tell.
std::optional<bool> ReadAlike(uint32_t first, uint32_t second, const std::vector<TagFields>& tags) {
  for (const TagFields& fields : tags) {
    for (const std::string& field : fields) {
      if (field.size() > kComparedLength) return std::nullopt;
      if (Reading(first, field) != Reading(second, field)) return false;
    }
  }
  return true;
}

bool IsCandidate(uint32_t codePage) {
  for (uint32_t candidate : code_page_detect::CandidateCodePages()) {
    if (candidate == codePage) return true;
  }
  return false;
}

// The answer's range.
void CheckAnswer(uint32_t answer, const std::vector<TagFields>& tags) {
  if (PlainAscii(tags)) {
    FUZZ_CHECK(answer == code_page_detect::kPlainAscii, "plain ASCII is US-ASCII");
  } else {
    FUZZ_CHECK(answer != code_page_detect::kPlainAscii, "text beyond ASCII is not US-ASCII");
    FUZZ_CHECK(IsCandidate(answer), "the answer is a candidate");
  }
}

// The choice that may keep a page, against the answer.
void CheckOrKeep(uint32_t answer, const std::vector<TagFields>& tags, uint32_t kept) {
  const code_page_detect::Detection choice = code_page_detect::DetectFolderOrKeep(tags, kept);
  const code_page_detect::Detection again = code_page_detect::DetectFolderOrKeep(tags, kept);
  FUZZ_CHECK(again.uCodePage == choice.uCodePage && again.bDetected == choice.bDetected,
             "the same folder gives the same choice");
  if (PlainAscii(tags)) {
    FUZZ_CHECK(choice.uCodePage == code_page_detect::kPlainAscii && choice.bDetected,
               "plain ASCII is US-ASCII, detected");
  } else if (choice.bDetected) {
    FUZZ_CHECK(choice.uCodePage == answer, "a page detected is the answer");
  } else {
    FUZZ_CHECK(choice.uCodePage == kept, "a page not detected is the one kept");
  }
  if (tags.size() == 1) {
    const code_page_detect::Detection tag = code_page_detect::DetectTagOrKeep(tags[0], kept);
    FUZZ_CHECK(tag.uCodePage == choice.uCodePage && tag.bDetected == choice.bDetected,
               "a tag alone is a folder of one tag");
  }
}

// The answer against the scores: the first candidate that reads the fields
// as the best one does.
void CheckAgainstScores(uint32_t answer, const std::vector<TagFields>& tags) {
  const std::vector<code_page_detect::CandidateScore> scores =
      code_page_detect::ScoreCandidates(tags);
  const std::vector<uint32_t>& candidates = code_page_detect::CandidateCodePages();
  FUZZ_CHECK(scores.size() == candidates.size(), "one score per candidate");
  size_t best = 0;
  for (size_t i = 0; i < scores.size(); ++i) {
    FUZZ_CHECK(scores[i].uCodePage == candidates[i], "the scores in the candidates' order");
    FUZZ_CHECK(std::isfinite(scores[i].dScore), "a score is a finite number");
    if (scores[i].dScore > scores[best].dScore) best = i;
  }
  for (size_t i = 0; i <= best; ++i) {
    const std::optional<bool> alike = ReadAlike(candidates[i], candidates[best], tags);
    if (!alike) return;
    if (*alike) {
      FUZZ_CHECK(answer == candidates[i], "the answer is the first page reading as the best");
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::vector<TagFields> tags = Tags(in);
  const uint32_t answer = code_page_detect::DetectFolder(tags);
  FUZZ_CHECK(code_page_detect::DetectFolder(tags) == answer,
             "the same folder gives the same answer");
  CheckAnswer(answer, tags);
  if (!PlainAscii(tags)) CheckAgainstScores(answer, tags);
  // The page kept: 0 (the system's) or a candidate.
  const std::vector<uint32_t>& candidates = code_page_detect::CandidateCodePages();
  const size_t pick = size % (candidates.size() + 1);
  CheckOrKeep(answer, tags, pick == candidates.size() ? 0 : candidates[pick]);
  // Per tag: inputs of one tag (the answers of folders above hold for them).
  if (tags.size() == 1) {
    FUZZ_CHECK(code_page_detect::DetectTag(tags[0]) == answer,
               "a tag alone is a folder of one tag");
  }
  return 0;
}
