# Import libraries for hosts built with Microsoft's compiler (Visual Studio,
# clang-cl): MemID3V1.lib and QVBase.lib, made by llvm-dlltool from the .def
# files the DLLs are linked with, so that they name the Microsoft-ABI
# aliases the DLLs export (DQVLocalizeDll's members, QVBase's code-page
# setting). Installed to lib/ beside mingw-w64's own import libraries.
find_program(MEMID3V1_LLVM_DLLTOOL NAMES llvm-dlltool REQUIRED)
set(memid3v1_msvc_import_libraries)
foreach(pair "MemID3V1|${PROJECT_SOURCE_DIR}/src/plugin/MemID3V1.def"
             "QVBase|${PROJECT_SOURCE_DIR}/qvbase/QVBase.def")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 dll)
  list(GET pair 1 def)
  set(library ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${dll}.lib)
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}
    COMMAND ${MEMID3V1_LLVM_DLLTOOL} -m i386 -k -d ${def} -l ${library}
    DEPENDS ${def}
    COMMENT "Import library ${dll}.lib for Microsoft's compiler"
    VERBATIM)
  list(APPEND memid3v1_msvc_import_libraries ${library})
endforeach()
add_custom_target(msvc_import_libraries ALL DEPENDS ${memid3v1_msvc_import_libraries})
install(FILES ${memid3v1_msvc_import_libraries} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
