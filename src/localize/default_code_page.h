// The host's code-page setting, shared by the two conversion methods.
#pragma once

#include <cstdint>

namespace localize {

// What a method's code page holds until the setting has been read.
constexpr uint32_t kCodePageNotRead = 0xFFFFFFFF;

// The code page a conversion method converts with, given its exported static.
// Every access to the static is atomic, as calls may come from several
// threads at once while hosts see a plain 32-bit value: an acquire load, and
// when that finds it not read, the setting read into a local and published
// with one release store. The call converts with that local, so a thread
// never sees a value that is not the setting. Calls that find the static not
// read at the same moment each read the setting; a stored 0xFFFFFFFF stays
// "not read".
uint32_t MethodCodePage(uint32_t& uCodePage);

// Reads "Default CP" into *puCodePage, which holds 0 on entry. A value of at
// most four bytes, whatever its type, fills the code page from its low-order
// end; when the key or value is missing, longer than four bytes or otherwise
// unreadable, the code page stays 0 and the value is created as REG_DWORD 0
// when HKEY_LOCAL_MACHINE can be written. Reports nothing.
void ReadDefaultCodePage(unsigned int* puCodePage);

}  // namespace localize
