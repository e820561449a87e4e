// Which code page the text of legacy ID3v1 tags is in, guessed from the bytes
// of their fields: per tag, or per album folder, whose tags nearly always share
// one code page. Candidates are decoded with the platform's conversions (the
// ones the module converts with), so the page chosen reads as the tool shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace code_page_detect {

// The answer for text that is plain ASCII (no byte above 0x7F): US-ASCII,
// which every candidate reads alike. Never given for any other text.
constexpr uint32_t kPlainAscii = 20127;

// A tag's text fields as its block holds them: each field's bytes up to its
// first zero byte (title, artist, album, year, comment; any number of fields).
using TagFields = std::vector<std::string>;

// The candidates besides kPlainAscii: 1252 (Western), 1250 (Central
// European), 1251 and 20866 (KOI8-R) (Cyrillic), 1253 (Greek), 932 (Japanese
// Shift-JIS), 936 (Simplified Chinese GBK), 950 (Traditional Chinese Big5),
// 949 (Korean), in their order on a tie.
const std::vector<uint32_t>& CandidateCodePages();

// The candidate whose reading of the tag is the likeliest text: a reading
// that does not give back the bytes (an invalid multi-byte sequence) or holds
// control or private-use characters scores low, the rest by the character
// statistics of the candidate's languages (a field of 28 bytes or more taken
// as cut inside a word), a Latin letter beside a Cyrillic or Greek one scores
// low, Western text is preferred a little where readings are close, and of
// candidates that read the tag alike the first is the answer. kPlainAscii for
// plain ASCII fields.
uint32_t DetectTag(const TagFields& fields);

// The same over all tags of a folder at once: one code page for all of them.
uint32_t DetectFolder(const std::vector<TagFields>& tags);

// What the two above choose from: each candidate's score (natural logarithm
// of the likelihood of its reading, with its prior), in the order of
// CandidateCodePages(). For callers that weigh other evidence in.
struct CandidateScore {
  uint32_t uCodePage;
  double dScore;
};
std::vector<CandidateScore> ScoreCandidates(const std::vector<TagFields>& tags);

}  // namespace code_page_detect
