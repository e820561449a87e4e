// The text of a tag attribute as a host reads it: UTF-16 units up to the first
// zero unit, within the value's byte length.
#pragma once

#include <optional>
#include <string>

#include "MemID3V1/Tag.h"

// Nothing when the attribute is missing or empty.
std::optional<std::u16string> AttributeText(const TagAttribute* attribute);

// The same into *text, reusing its storage (for readers of many tags).
void AssignAttributeText(const TagAttribute* attribute, std::optional<std::u16string>* text);
