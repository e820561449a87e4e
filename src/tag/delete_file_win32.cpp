/*
 * Hands the path to DeleteFileW, turning its BOOL into bool.
 */
#include <windows.h>

#include "tag/delete_file.h"

bool DeleteTagFile(const char16_t* path) {
  return ::DeleteFileW(reinterpret_cast<const wchar_t*>(path)) != FALSE;
}
