/*
 * Turns the bytes of a .res file into a list of entries. ParseResFile walks the records from front
 * to back, checks the sizes in each header against what is left of the file before relying on
 * them, and lets ReadName step over the type and the name. An entry holds an offset into the bytes
 * and not a copy of the data, so the caller must keep the same bytes for as long as it uses the
 * entries.
 */
#include "platform/posix/resources/res_reader.h"

namespace platform::posix {

namespace {

constexpr size_t kFixedPrefix = 8;   // data size, header size
constexpr size_t kFixedSuffix = 16;  // data version, flags, language, version, characteristics

// Little-endian: the bytes 09 04 give 0x0409. There is no bounds check here, so callers first make
// sure that both bytes exist.
uint16_t Read16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Reads a type or name at *at, which must stay before end.
bool ReadName(const std::vector<uint8_t>& bytes, size_t* at, size_t end, ResourceName* name) {
  // The subtraction cannot wrap, because *at never passes end.
  if (end - *at < 2) return false;
  if (Read16(bytes, *at) == 0xFFFF) {
    if (end - *at < 4) return false;
    name->isId = true;
    name->id = Read16(bytes, *at + 2);
    *at += 4;
    return true;
  }
  name->isId = false;
  name->text.clear();
  while (true) {
    if (end - *at < 2) return false;
    const uint16_t unit = Read16(bytes, *at);
    *at += 2;
    if (unit == 0) return true;
    name->text += static_cast<char16_t>(unit);
  }
}

}  // namespace

bool ParseResFile(const std::vector<uint8_t>& bytes, std::vector<ResourceEntry>* entries) {
  entries->clear();
  std::vector<ResourceEntry> parsed;
  size_t at = 0;
  const size_t total = bytes.size();
  while (at < total) {
    if (total - at < kFixedPrefix) return false;
    const uint32_t dataSize = Read32(bytes, at);
    const uint32_t headerSize = Read32(bytes, at + 4);
    // The smallest header is 8 + 4 + 16 = 28 bytes, where the 4 are two empty texts of one
    // terminator each.
    if (headerSize < kFixedPrefix + 4 + kFixedSuffix || headerSize % 4 != 0) return false;
    if (headerSize > total - at) return false;
    const size_t headerEnd = at + headerSize;
    // Comparing with the remainder avoids a sum that could overflow; headerEnd is at most total by
    // the check above.
    if (dataSize > total - headerEnd) return false;

    ResourceEntry entry;
    size_t field = at + kFixedPrefix;
    if (!ReadName(bytes, &field, headerEnd, &entry.type)) return false;
    if (!ReadName(bytes, &field, headerEnd, &entry.name)) return false;
    // Rounding the file offset also aligns within the record, since each record starts at a
    // multiple of four.
    field = (field + 3) & ~static_cast<size_t>(3);
    if (field > headerEnd || headerEnd - field < kFixedSuffix) return false;
    entry.language = Read16(bytes, field + 6);
    entry.offset = headerEnd;
    entry.size = dataSize;
    parsed.push_back(std::move(entry));

    // The next record starts at the next multiple of four after the data.
    const size_t dataEnd = headerEnd + dataSize;
    const size_t padded = (dataEnd + 3) & ~static_cast<size_t>(3);
    // The last record may end without its padding.
    at = padded < total ? padded : total;
  }
  *entries = std::move(parsed);
  // An empty file succeeds with no entries; after a failure the caller's list stays empty.
  return true;
}

}  // namespace platform::posix
