// The DLL names in a PE file's import table, read from the file on disk
// (nothing is loaded), to tell which library a module that failed to load
// is missing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The names as the file spells them ("QVBase.dll", "KERNEL32.dll"); empty
// when the file cannot be read or is no PE image.
std::vector<std::string> ImportedDllNames(const std::filesystem::path& file);
