/*
 * Converts the UTF-16 path to UTF-8 and unlinks it.
 */
#include <unistd.h>

#include "common/utf.h"
#include "tag/delete_file.h"

bool DeleteTagFile(const char16_t* path) { return ::unlink(utf::Utf16ToUtf8(path).c_str()) == 0; }
