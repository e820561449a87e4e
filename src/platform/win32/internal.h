// What the Win32 pass-through files share.
#pragma once

namespace platform {

// The seam's UTF-16 text as the Win32 API's wchar_t, 16 bits on Windows too.
inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* Wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

}  // namespace platform
