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

// The candidates besides kPlainAscii, in their order on a tie (the commoner
// first): 1252 (Western), 1250 (Central European), 1251 and 20866 (KOI8-R)
// (Cyrillic), 1253 (Greek), 1254 (Turkish), 1257 (Baltic), 1255 (Hebrew),
// 1256 (Arabic), 874 (Thai), 21866 (KOI8-U) and 866 (DOS) (Cyrillic), 932
// (Japanese Shift-JIS), 936 (Simplified Chinese GBK), 950 (Traditional
// Chinese Big5), 949 (Korean).
const std::vector<uint32_t>& CandidateCodePages();

// The candidate whose reading of the tag is the likeliest text: a reading
// that does not give back the bytes (an invalid multi-byte sequence) or holds
// control or private-use characters scores low, the rest by the character
// statistics of the candidate's languages (a field of 28 bytes or more taken
// as cut inside a word), letters of two alphabets side by side score low,
// Western text is preferred a little where readings are close, and of
// candidates that read the tag alike the first is the answer. kPlainAscii for
// plain ASCII fields.
uint32_t DetectTag(const TagFields& fields);

// The same over all tags of a folder at once: one code page for all of them.
uint32_t DetectFolder(const std::vector<TagFields>& tags);

// A choice that may keep the code page the user has: the page detected when
// its reading is clearly ahead of every reading that gives another text, else
// keptCodePage with bDetected false (a lone "è" that 1250 reads as "č", or
// "ÅÄÖ", which 1251 reads as "ЕДЦ"), unless keptCodePage is a candidate
// whose reading is itself far behind the close ones ("עבור", close in 1255
// and 1251, is "òáåø" in 1252): then the best reading is taken. Plain ASCII
// is detected as kPlainAscii.
struct Detection {
  uint32_t uCodePage;
  bool bDetected;
};
Detection DetectTagOrKeep(const TagFields& fields, uint32_t keptCodePage);
Detection DetectFolderOrKeep(const std::vector<TagFields>& tags, uint32_t keptCodePage);

// Makes what detection reads with, once: the platform's conversion tables of
// every candidate and the statistics' tables. The first detection does it
// otherwise; a caller may call this on a thread of its own ahead of it.
void Prepare();

// Part of Prepare, for a caller with threads to spare: the platform's
// conversion table of one candidate page, which takes the most of Prepare's
// time, made on the calling thread. Prepare then finds the tables made.
void PreparePage(uint32_t codePage);

// What the two above choose from: each candidate's score (natural logarithm
// of the likelihood of its reading, with its prior), in the order of
// CandidateCodePages(). For callers that weigh other evidence in.
struct CandidateScore {
  uint32_t uCodePage;
  double dScore;
};
std::vector<CandidateScore> ScoreCandidates(const std::vector<TagFields>& tags);

}  // namespace code_page_detect
