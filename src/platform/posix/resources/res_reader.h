// Compiled resource files (.res): the Win32 format that resource compilers
// write, a series of records, each a header (data size, header size, type,
// name, data version, memory flags, language, version, characteristics) and
// its data, both padded to four bytes. Type and name are either 0xFFFF and a
// 16-bit id, or a UTF-16 text with a terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

struct ResourceName {
  bool isId = true;
  uint16_t id = 0;
  std::u16string text;  // when not an id
};

struct ResourceEntry {
  ResourceName type;
  ResourceName name;
  uint16_t language = 0;
  size_t offset = 0;  // of the data, within the file's bytes
  uint32_t size = 0;
};

// Lists the records of the file; false when any count, offset or name runs
// past the end of its record or of the file.
bool ParseResFile(const std::vector<uint8_t>& bytes, std::vector<ResourceEntry>* entries);

}  // namespace platform::posix
