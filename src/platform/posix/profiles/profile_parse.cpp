#include "platform/posix/profiles/profile_parse.h"

#include <algorithm>

#include "platform/posix/profiles/profile_decode.h"
#include "platform/posix/profiles/profile_names.h"

namespace platform::posix {

namespace {

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// Sorted indexes of items by folded name, keeping only the first item of each
// name (a stable sort keeps file order among equal names).
template <typename Item, typename NameOf>
std::vector<size_t> FirstOfEachName(const std::vector<Item>& items, NameOf nameOf) {
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CompareProfileNames(nameOf(items[a]), nameOf(items[b])) < 0;
  });
  order.erase(std::unique(order.begin(), order.end(),
                          [&](size_t a, size_t b) {
                            return CompareProfileNames(nameOf(items[a]), nameOf(items[b])) == 0;
                          }),
              order.end());
  return order;
}

template <typename Item, typename NameOf>
const Item* FindByName(const std::vector<Item>& items, const std::vector<size_t>& byName,
                       std::u16string_view name, NameOf nameOf) {
  const auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                   [&](size_t index, std::u16string_view wanted) {
                                     return CompareProfileNames(nameOf(items[index]), wanted) < 0;
                                   });
  if (it == byName.end() || CompareProfileNames(nameOf(items[*it]), name) != 0) return nullptr;
  return &items[*it];
}

}  // namespace

// Text is read as the platform's functions read it: a name or value ends at
// a zero unit, should the file hold one.
ProfileSpan CProfileData::Span(size_t begin, size_t end) const {
  size_t stop = begin;
  while (stop < end && m_text[stop] != 0) ++stop;
  return ProfileSpan{begin, stop - begin};
}

void CProfileData::Parse(const unsigned char* bytes, size_t size) {
  m_text.clear();
  m_sections.clear();
  m_sectionsByName.clear();
  if (size == 0) return;
  DecodeProfileBytes(bytes, size, m_text);

  m_sections.emplace_back();  // the unnamed section
  ProfileSection* section = &m_sections.back();
  bool previousKeyUnnamed = false;  // the section's last key has an empty name
  bool anyKey = false;              // the section has a key yet

  const size_t n = m_text.size();
  size_t next = 0;
  while (next < n) {
    // Lines end at any run of CR and LF.
    size_t begin = next;
    while (next < n && !IsLineBreak(m_text[next])) ++next;
    size_t end = next;
    while (next < n && IsLineBreak(m_text[next])) ++next;

    while (begin < end && IsProfileBlank(m_text[begin])) ++begin;
    while (end > begin && IsProfileBlank(m_text[end - 1])) --end;
    if (begin == end) continue;

    if (m_text[begin] == u'[') {
      // The section name runs to the last ']' of the line; a line without
      // one is read as a key.
      size_t close = end;
      while (close > begin && m_text[close - 1] != u']') --close;
      if (close > begin) {
        size_t nameBegin = begin + 1;
        size_t nameEnd = close - 1;
        while (nameBegin < nameEnd && IsProfileBlank(m_text[nameBegin])) ++nameBegin;
        while (nameEnd > nameBegin && IsProfileBlank(m_text[nameEnd - 1])) --nameEnd;
        m_sections.emplace_back();
        section = &m_sections.back();
        section->name = Span(nameBegin, nameEnd);
        anyKey = false;
        previousKeyUnnamed = false;
        continue;
      }
    }

    // A key: the name up to the first '=' (right-trimmed), the value after it
    // (left-trimmed). No inline comments: ';' and '#' are ordinary here.
    ProfileKey key;
    size_t nameEnd = end;
    size_t equals = begin;
    while (equals < end && m_text[equals] != u'=') ++equals;
    if (equals < end) {
      nameEnd = equals;
      while (nameEnd > begin && IsProfileBlank(m_text[nameEnd - 1])) --nameEnd;
      size_t valueBegin = equals + 1;
      while (valueBegin < end && IsProfileBlank(m_text[valueBegin])) ++valueBegin;
      key.value = Span(valueBegin, end);
      key.hasValue = true;
    }
    key.name = Span(begin, nameEnd);
    // The platform drops an unnamed key that follows another unnamed one.
    if (nameEnd > begin || !anyKey || !previousKeyUnnamed) {
      section->keys.push_back(key);
      anyKey = true;
      previousKeyUnnamed = key.name.length == 0;
    }
  }
  IndexNames();
}

void CProfileData::IndexNames() {
  for (ProfileSection& section : m_sections) {
    section.keysByName = FirstOfEachName(
        section.keys, [&](const ProfileKey& key) { return Text(key.name); });
  }
  m_sectionsByName = FirstOfEachName(
      m_sections, [&](const ProfileSection& section) { return Text(section.name); });
}

const ProfileSection* CProfileData::FindSection(std::u16string_view name) const {
  return FindByName(m_sections, m_sectionsByName, name,
                    [&](const ProfileSection& section) { return Text(section.name); });
}

const ProfileKey* CProfileData::FindKey(const ProfileSection& section,
                                       std::u16string_view name) const {
  return FindByName(section.keys, section.keysByName, name,
                    [&](const ProfileKey& key) { return Text(key.name); });
}

}  // namespace platform::posix
