#include "id3v1tag/tagging/genre.h"

#include <optional>

#include "MemID3V1/AttributeIds.h"
#include "common/ascii.h"
#include "common/utf.h"
#include "host/module_loader.h"
#include "id3v1tag/files/file_list.h"
#include "id3v1tag/files/tag_file.h"

namespace id3v1tag {

namespace {

// The genre name of a number: decode the module's new block with that genre
// number in it.
bool NameOf(const CTagModule& module, int number, std::u16string* name, std::string* error) {
  std::optional<TagBlock> block = module.Encode(nullptr, {}, error);
  if (!block) return false;
  (*block)[id3v1::kGenreOffset] = static_cast<uint8_t>(number);
  const std::optional<DecodedTag> tag = module.Decode(*block, {ATTR_GENRE}, error);
  if (!tag) return false;
  *name = tag->at(ATTR_GENRE).value_or(u"");
  if (name->empty()) {
    *error = "the module finds no genre list (DbParams.ini beside the tool)";
    return false;
  }
  return true;
}

// The genre number the module stores for a name.
bool NumberOf(const CTagModule& module, const std::u16string& name, int* number,
              std::string* error) {
  const std::optional<TagBlock> block = module.Encode(nullptr, {{ATTR_GENRE, name}}, error);
  if (!block) return false;
  *number = (*block)[id3v1::kGenreOffset];
  return true;
}

// Names compare without spaces, in any ASCII case. Only used for the genre
// the module stores when it finds no name: its encode gives that number both
// for the genre's own name and for a name it does not know.
std::u16string Folded(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u' ') continue;
    out.push_back(ascii::ToLower(c));
  }
  return out;
}

std::string Quoted(const std::u16string& text) { return "\"" + utf::Utf16ToUtf8(text) + "\""; }

}  // namespace

bool GenreListReadable(std::string* message) {
  // Where the module looks: beside the host program.
  const std::filesystem::path list = ProgramFolder() / "DbParams.ini";
  CTagFile file;
  std::string reason;
  if (file.Open(list, false, &reason)) return true;
  *message = TextOf(list) + ": the genre list cannot be read (" + reason + ")";
  return false;
}

GenreResult ResolveGenre(const CTagModule& module, const std::string& given,
                         std::u16string* name, std::string* message) {
  int wanted = -1;
  std::u16string asked;
  if (const std::optional<int> number = ascii::ByteNumber(given)) {
    wanted = *number;
    if (!NameOf(module, wanted, &asked, message)) return GenreResult::kModuleFailed;
  } else if (!utf::WellFormedUtf8ToUtf16(given, &asked)) {
    *message = "the genre is not valid UTF-8 text";
    return GenreResult::kNotWritable;
  }
  // What the module stores for a name it does not find: the genre of its new
  // block.
  int fallback = 0;
  int stored = 0;
  std::u16string storedName;
  if (!NumberOf(module, u"", &fallback, message) || !NumberOf(module, asked, &stored, message) ||
      !NameOf(module, stored, &storedName, message)) {
    return GenreResult::kModuleFailed;
  }
  // A name the list does not hold is stored as the fallback genre; so is a
  // number the module's name lookup does not reach. Any other number the
  // module stores for a name is the name's.
  const bool sameGenre = wanted >= 0 ? stored == wanted
                                     : stored != fallback || Folded(storedName) == Folded(asked);
  if (!sameGenre) {
    // Numbers without a key of their own read back as the fallback name.
    const bool unlisted = wanted < 0 || (stored == fallback && asked == storedName);
    *message = unlisted ? "genre " + (wanted >= 0 ? std::to_string(wanted) : Quoted(asked)) +
                              " is not in the genre list (DbParams.ini beside the tool)"
                        : "genre " + std::to_string(wanted) + " (" + Quoted(asked) +
                              ") cannot be written: the module would store genre " +
                              std::to_string(stored) + " (" + Quoted(storedName) + ")";
    return GenreResult::kNotWritable;
  }
  *name = storedName;
  return GenreResult::kOk;
}

CGenreNames::CGenreNames(const CTagModule& module)
    : m_module(module), m_bListReadable(GenreListReadable(&m_message)) {}

bool CGenreNames::ListReadable(std::string* message) const {
  if (!m_bListReadable) *message = m_message;
  return m_bListReadable;
}

bool CGenreNames::IsNamed(uint8_t number) {
  std::optional<bool>& named = m_named[number];
  if (!named) {
    std::u16string name;
    std::string ignored;
    named = m_bListReadable && ResolveGenre(m_module, std::to_string(number), &name, &ignored) ==
                                   GenreResult::kOk;
  }
  return *named;
}

}  // namespace id3v1tag
