/*
 * Loads QVBase, then the module, finds its two factory functions and makes one object; the first
 * step that fails leaves its reason in m_error and no object.
 */
#include "host/tag_memory_host.h"

CTagMemoryHost::CTagMemoryHost() : m_qvbase("QVBase") {
  if (!m_qvbase.IsLoaded()) {
    m_error = "cannot load the MemID3V1 module: " + m_qvbase.Error();
    return;
  }
  m_module.emplace("MemID3V1");
  if (!m_module->IsLoaded()) {
    m_error = "cannot load the MemID3V1 module: " + m_module->Error();
    return;
  }
  m_pNew = m_module->Function<PFN_NewITagMemory>(MEMID3V1_NEW_ITAG_MEMORY);
  m_pDelete = m_module->Function<PFN_DeleteITagMemory>(MEMID3V1_DELETE_ITAG_MEMORY);
  // Both are required before an object is made, so one that exists can be given back.
  if (m_pNew == nullptr || m_pDelete == nullptr) {
    m_error = "the MemID3V1 module exports no NewITagMemory / DeleteITagMemory";
    return;
  }
  m_pObject = m_pNew();
  if (m_pObject == nullptr) m_error = "the MemID3V1 module made no tag-memory object";
}

CTagMemoryHost::~CTagMemoryHost() {
  if (m_pObject != nullptr) m_pDelete(m_pObject);
}
