// File names as the tool holds them, in text: UTF-8 where the name is UTF-8,
// and every name kept exactly (path_text_posix.cpp, path_text_win32.cpp).
// POSIX names are bytes, held as they are; Windows names are UTF-16, held as
// WTF-8 (utf.h), so that one with a lone surrogate survives too.
#pragma once

#include <filesystem>
#include <string>

namespace id3v1tag {

std::filesystem::path PathOf(const std::string& name);
std::string TextOf(const std::filesystem::path& path);
// The name's bytes as the system has them: the bytes themselves on POSIX,
// the UTF-16LE of the name on Windows.
std::string SystemBytesOf(const std::string& name);

}  // namespace id3v1tag
