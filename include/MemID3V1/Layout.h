// Support for the layout checks of the types shared with the host by layout.
#pragma once

#include <cstddef>

// offsetof on classes with a table of virtual operations is supported by the
// compilers this module is built with; the checks rely on it.
#if defined(__GNUC__)
#define MEMID3V1_LAYOUT_CHECKS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define MEMID3V1_LAYOUT_CHECKS_END _Pragma("GCC diagnostic pop")
#else
#define MEMID3V1_LAYOUT_CHECKS_BEGIN
#define MEMID3V1_LAYOUT_CHECKS_END
#endif

// The layouts the host relies on are those of the 32-bit Windows build.
#if defined(_WIN32) && !defined(_WIN64)
#define MEMID3V1_WIN32_TARGET 1
#else
#define MEMID3V1_WIN32_TARGET 0
#endif
