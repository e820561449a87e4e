// UTF-8 <-> UTF-16 for file names, command-line and other system text, and
// the checks of surrogates and well-formed UTF-8. Ill-formed input (a lone
// surrogate, a bad UTF-8 sequence) becomes U+FFFD, one for each bad unit or
// byte, unless a function says it refuses it. Code page 65001, with the
// platform's own rules for ill-formed text, is another thing (see
// platform/posix/code_pages/utf8.h), built on the encoders here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf {

constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point at text[*i] (of n units), *i moved past it: a surrogate pair
// as one, a lone surrogate as U+FFFD (with *lone set, when given).
char32_t NextCodePoint(const char16_t* text, size_t n, size_t* i, bool* lone = nullptr);
// The same with a lone surrogate as itself.
char32_t NextCodePointOrSurrogate(const char16_t* text, size_t n, size_t* i);

// The UTF-8 bytes of a code point into bytes (room for 4); returns their count.
size_t EncodeUtf8(char32_t c, char* bytes);
// The UTF-16 units of a code point into units (room for 2); returns their count.
size_t EncodeUtf16(char32_t c, char16_t* units);

// The well-formed UTF-8 sequence at p (n bytes left, n > 0) into *c: its
// length in bytes, 0 when ill-formed (overlong, a surrogate unless allowed,
// above U+10FFFF, cut).
size_t NextUtf8(const unsigned char* p, size_t n, char32_t* c, bool surrogates = false);

// UTF-16 text as UTF-8, appended to out.
void AppendUtf8(std::u16string_view text, std::string* out);
std::string Utf16ToUtf8(std::u16string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
// The same for well-formed text only: false, and out untouched, for any other.
bool WellFormedUtf8ToUtf16(std::string_view text, std::u16string* out);

// Windows file names are UTF-16 that may hold lone surrogates. Held as WTF-8,
// UTF-8 with each lone surrogate encoded on its own in three bytes (ED A0 80
// to ED BF BF), every name comes back unchanged; well-formed UTF-16 gives
// plain UTF-8.
std::string Utf16ToWtf8(std::u16string_view text);
// The reverse; bytes that are not WTF-8 become U+FFFD, one for each.
std::u16string Wtf8ToUtf16(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsWellFormedUtf8(const unsigned char* bytes, size_t size);

}  // namespace utf
