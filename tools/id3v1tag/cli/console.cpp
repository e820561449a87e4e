/*
 * Formats printf-style text in two passes, one to measure and one to fill a string of that size,
 * then passes it to WriteText.
 */
#include <cstdarg>

#include "id3v1tag/cli/console.h"

namespace id3v1tag {

void PrintText(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // The measuring pass uses up its argument list, so the second pass needs a copy taken before it.
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  if (size > 0) {
    std::string text(static_cast<size_t>(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    WriteText(stream, text);
  }
  va_end(again);
}

}  // namespace id3v1tag
