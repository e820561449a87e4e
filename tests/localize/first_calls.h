// What the test of concurrent first calls and the program of its rounds
// (first_calls_child.cpp) agree on: the setting, the threads per method and
// one character in both forms.
#pragma once

#include <cstdint>

namespace first_calls {

constexpr uint32_t kCodePage = 1251;
constexpr int kThreadsPerMethod = 12;
// U+0416 CYRILLIC CAPITAL LETTER ZHE is byte 0xC6 in Windows-1251 and in no
// other code page the methods could take by mistake (0 / ANSI, 1252, UTF-8).
constexpr char16_t kWide[] = u"\u0416";
constexpr char kNarrow[] = "\xC6";

}  // namespace first_calls
