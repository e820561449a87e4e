// One profile (INI) file, parsed: its sections and keys in file order, with
// indexes by case-folded name for lookups that allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// A piece of the file's decoded text.
struct ProfileSpan {
  size_t offset = 0;
  size_t length = 0;
};

struct ProfileKey {
  ProfileSpan name;
  ProfileSpan value;
  bool hasValue = false;  // false for a line without '='
};

struct ProfileSection {
  ProfileSpan name;
  std::vector<ProfileKey> keys;         // file order, repeated names included
  std::vector<size_t> keysByName;     // first key of each name, by folded name
};

class CProfileData {
 public:
  // Replaces the content with the parse of a file's bytes. An empty file has
  // no sections; otherwise the first section is the unnamed one that holds
  // the keys before any section line.
  void Parse(const unsigned char* bytes, size_t size);

  // The first section of that name; a later section of the same name is never
  // searched, as the platform does. Names compare as CompareProfileNames.
  const ProfileSection* FindSection(std::u16string_view name) const;
  // The first key of that name in the section.
  const ProfileKey* FindKey(const ProfileSection& section, std::u16string_view name) const;

  const std::vector<ProfileSection>& Sections() const { return m_sections; }
  std::u16string_view Text(ProfileSpan span) const {
    return std::u16string_view(m_text).substr(span.offset, span.length);
  }

 private:
  ProfileSpan Span(size_t begin, size_t end) const;
  void IndexNames();

  std::u16string m_text;
  std::vector<ProfileSection> m_sections;    // file order
  std::vector<size_t> m_sectionsByName;    // first section of each name, by folded name
};

}  // namespace platform::posix
