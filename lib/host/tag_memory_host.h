// The module as a host drives it: loaded at run time from the program's
// folder (QVBase, which it links, first from the same folder, so that the
// module links that one and no copy installed elsewhere), its factory found
// by name, one tag-memory object made. Shared by the
// tool, the tests, the fuzz targets and the benchmarks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "host/module_loader.h"

class CTagMemoryHost {
 public:
  CTagMemoryHost();
  // The object goes back through DeleteITagMemory; the module stays loaded
  // until then.
  ~CTagMemoryHost();
  CTagMemoryHost(const CTagMemoryHost&) = delete;
  CTagMemoryHost& operator=(const CTagMemoryHost&) = delete;

  // False with the reason in Error() (what is missing: the module, its
  // factory, or the object) when there is no object.
  bool IsReady() const { return m_pObject != nullptr; }
  const std::string& Error() const { return m_error; }

  ITagMemory& Object() const { return *m_pObject; }
  // The module's factory, for more objects than the one held here.
  PFN_NewITagMemory NewObject() const { return m_pNew; }
  PFN_DeleteITagMemory DeleteObject() const { return m_pDelete; }
  // The files loaded, by their full paths (when IsReady).
  const std::filesystem::path& ModulePath() const { return m_module->Path(); }
  const std::filesystem::path& QVBasePath() const { return m_qvbase.Path(); }

 private:
  CLoadedModule m_qvbase;  // unloaded after the module
  std::optional<CLoadedModule> m_module;  // loaded once QVBase is
  PFN_NewITagMemory m_pNew = nullptr;
  PFN_DeleteITagMemory m_pDelete = nullptr;
  ITagMemory* m_pObject = nullptr;
  std::string m_error;
};
