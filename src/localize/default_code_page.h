// The host's code-page setting, shared by the two conversion methods.
#pragma once

namespace localize {

// Reads "Default CP" into *puCodePage, which holds 0 on entry. A value of at
// most four bytes, whatever its type, fills the code page from its low-order
// end; when the key or value is missing, longer than four bytes or otherwise
// unreadable, the code page stays 0 and the value is created as REG_DWORD 0
// when HKEY_LOCAL_MACHINE can be written. Reports nothing.
void ReadDefaultCodePage(unsigned int* puCodePage);

}  // namespace localize
