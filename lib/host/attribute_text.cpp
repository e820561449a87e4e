/*
 * Copies an attribute's UTF-16 text into an optional string, stopping at the first zero unit or at
 * the last whole unit: 5 bytes hold at most 2 units.
 */
#include "host/attribute_text.h"

#include <cstring>

void AssignAttributeText(const TagAttribute* attribute, std::optional<std::u16string>* text) {
  if (attribute == nullptr || attribute->pData == nullptr || attribute->nLength <= 0) {
    text->reset();
    return;
  }
  // The bytes need not be aligned for char16_t: copied unit by unit.
  const size_t units = static_cast<size_t>(attribute->nLength) / 2;
  size_t length = 0;
  char16_t unit;
  while (length < units &&
         (std::memcpy(&unit, attribute->pData + 2 * length, sizeof unit), unit != 0)) {
    ++length;
  }
  // An existing string keeps its storage. A value that starts with a zero unit gives an empty
  // string, not a missing one.
  if (!*text) text->emplace();
  (*text)->resize(length);
  if (length != 0) std::memcpy((*text)->data(), attribute->pData, length * 2);
}

std::optional<std::u16string> AttributeText(const TagAttribute* attribute) {
  std::optional<std::u16string> text;
  AssignAttributeText(attribute, &text);
  return text;
}
