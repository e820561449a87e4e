// Basic types shared by the module and its host.
#pragma once

#include <cstdint>

// One UTF-16 code unit. Tag text is UTF-16 on every build (wchar_t is 32 bits
// on Linux, so it is not used for tag text).
typedef char16_t WCHAR16;

// Signed 32-bit attribute identifier of a CTag slot.
typedef int32_t TagAttributeId;

// A field-selection code: an attribute id, a group code or an end code.
typedef int32_t FieldCode;
