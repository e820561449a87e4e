// A small host: loads the module, shows what it says of itself and sends a tag
// through it and back.
#include <cstdio>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "loader/module_loader.h"

namespace {

// A null text gives an empty string. Each unit beyond ASCII becomes one '?', so a surrogate pair
// shows as two.
std::string Narrow(const WCHAR16* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    out += *text < 0x80 ? static_cast<char>(*text) : '?';
  }
  return out;
}

}  // namespace

int main() {
  // Declared before the pointers taken from it, so it outlives their use on every return path.
  LoadedModule module("MemID3V1");
  if (!module.IsLoaded()) {
    std::fprintf(stderr, "demo-host: cannot load the module: %s\n", module.Error().c_str());
    return 1;
  }
  auto create = module.Function<PFN_NewITagMemory>(MEMID3V1_NEW_ITAG_MEMORY);
  auto destroy = module.Function<PFN_DeleteITagMemory>(MEMID3V1_DELETE_ITAG_MEMORY);
  ITagMemory* memory = create != nullptr ? create() : nullptr;
  if (memory == nullptr || destroy == nullptr) {
    std::fprintf(stderr, "demo-host: the module has no usable NewITagMemory\n");
    return 1;
  }
  // The temporary strings live until the end of the whole printf call, so their c_str pointers
  // stay valid while it prints.
  std::printf("name:        %s\n", Narrow(memory->GetName()).c_str());
  std::printf("description: %s\n", Narrow(memory->GetDescription()).c_str());
  std::printf("version:     %s\n", Narrow(memory->GetVersion()).c_str());

  CTag* tag = memory->MemoryToTag(nullptr, nullptr, 0);
  if (tag == nullptr) {
    std::fprintf(stderr, "demo-host: the module made no tag\n");
    destroy(memory);
    return 1;
  }
  // The title is set first and its attribute fetched afterwards, so the line printed below shows
  // what the tag then holds.
  tag->GetAttribute(ATTR_TITLE)->SetString(u"A title");
  const TagAttribute* title = tag->GetAttribute(ATTR_TITLE);
  std::printf("tag:         title \"%s\" (%d bytes)\n",
              Narrow(reinterpret_cast<const WCHAR16*>(title->pData)).c_str(),
              static_cast<int>(title->nLength));
  // The tag goes back to the object that made it while that object still exists, hence before
  // destroy.
  std::printf("ReleaseTag:  %d\n", static_cast<int>(memory->ReleaseTag(tag)));
  destroy(memory);
  return 0;
}
