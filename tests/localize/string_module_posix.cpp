/*
 * Keeps a compiled resource file open from construction to destruction, and frees the handle only
 * when it is not null.
 */
#include "MemID3V1/LocalizeDll.h"
#include "localize/string_module.h"
#include "host/module_loader.h"

StringModule::StringModule(const std::string& baseName) {
  m_hModule = LoadResourceModule(PathOf(baseName).u16string().c_str());
}

StringModule::~StringModule() {
  if (m_hModule != nullptr) FreeResourceModule(m_hModule);
}

std::filesystem::path StringModule::PathOf(const std::string& baseName) {
  return ProgramFolder() / (baseName + ".res");
}
