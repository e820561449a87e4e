/*
 * Hands the platform layer's code page calls straight to Win32, changing only the pointer type of
 * UTF-16 text.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

// The leading :: is essential: without it the name finds this function again and recurses without
// end.
uint32_t GetACP() { return ::GetACP(); }

uint32_t GetOEMCP() { return ::GetOEMCP(); }

// destinationSize counts UTF-16 units, not bytes; the system writes directly into the caller's
// buffer.
int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* source,
                        int sourceLength, char16_t* destination, int destinationSize) {
  return ::MultiByteToWideChar(codePage, flags, source, sourceLength,
                               Wide(destination), destinationSize);
}

// Here destinationSize counts bytes: in UTF-8, one unit U+00E9 needs two.
int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* source,
                        int sourceLength, char* destination, int destinationSize,
                        const char* defaultChar, int* usedDefaultChar) {
  // BOOL is int, so the flag passes straight through.
  return ::WideCharToMultiByte(codePage, flags, Wide(source),
                               sourceLength, destination, destinationSize, defaultChar,
                               usedDefaultChar);
}

}  // namespace platform
