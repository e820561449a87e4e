// The names in a module's export table, as a host that looks names up could
// list them (module_exports_posix.cpp reads the dynamic symbol table of the
// shared library beside the program, module_exports_win32.cpp the export
// directory of the loaded DLL).
#pragma once

#include <string>
#include <vector>

// Every name the module exports; baseName without prefix or suffix, for
// example "MemID3V1". Empty when the module cannot be read.
std::vector<std::string> ExportedNames(const std::string& baseName);
