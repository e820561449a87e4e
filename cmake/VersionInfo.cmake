# VERSIONINFO resources of the Windows binaries (Properties, Details): file
# and product version from project(VERSION), description, copyright. The
# module's own GetVersion stays the contract's "1.00".
if(WIN32)
  enable_language(RC)
  # memid3v1_version_info(target file_name description VFT_DLL|VFT_APP)
  function(memid3v1_version_info target file_name description file_type)
    set(rc ${CMAKE_BINARY_DIR}/version-info/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
  endfunction()
  memid3v1_version_info(MemID3V1 MemID3V1.dll "MemID3V1 ID3v1 tag module" VFT_DLL)
  memid3v1_version_info(QVBase QVBase.dll "QVBase text conversions" VFT_DLL)
  memid3v1_version_info(id3v1tag id3v1tag.exe "id3v1tag, shows and writes ID3v1 tags" VFT_APP)
endif()
