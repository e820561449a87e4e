// Marks what the module exports to its host.
#pragma once

#if defined(_WIN32)
#if defined(MEMID3V1_BUILDING_MODULE)
#define MEMID3V1_API __declspec(dllexport)
#else
#define MEMID3V1_API __declspec(dllimport)
#endif
#else
#define MEMID3V1_API __attribute__((visibility("default")))
#endif
