// The two factory functions, found by the host under exactly these names.
#include <new>

#include "MemID3V1/Export.h"
#include "plugin/tag_mem_id3v1.h"

extern "C" MEMID3V1_API ITagMemory* NewITagMemory() {
  return new (std::nothrow) CTagMemID3V1;
}

extern "C" MEMID3V1_API void DeleteITagMemory(ITagMemory* object) { delete object; }
