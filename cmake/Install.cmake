# What `cmake --install` (and the packages of cmake/Packaging.cmake) put where.
#
# Linux (GNUInstallDirs, component "runtime" / "dev"):
#   lib/libMemID3V1.so.1, lib/libQVBase.so.1   the module and QVBase (RUNPATH $ORIGIN)
#   lib/libMemID3V1System.so.1                 the system layer both load
#   libexec/memid3v1/id3v1tag, DbParams.ini    the tool with its genre file beside it, and
#     links to the module and QVBase (the tool loads them from its own folder only)
#   bin/id3v1tag                               a relative symbolic link to it
#   include/MemID3V1, include/QVBase           headers
#   lib/libMemID3V1Tag.a                       the host-side tag types (MemID3V1::Tag)
#   lib/cmake/MemID3V1, lib/pkgconfig          MemID3V1Config.cmake, memid3v1.pc
# Windows: the DLLs, the runtime DLLs the module needs (cmake/MingwRuntime.cmake),
# id3v1tag.exe and DbParams.ini in bin/, import libraries in lib/, the
# documents at the top.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The libraries a host or the module loads (natively also the system layer,
# a shared library there), and the tag types hosts compile in.
set(memid3v1_shared_libraries MemID3V1 QVBase)
set_target_properties(MemID3V1Tag PROPERTIES EXPORT_NAME Tag)
set_target_properties(MemID3V1 PROPERTIES EXPORT_NAME Module)

if(WIN32)
  set(memid3v1_tool_dir ${CMAKE_INSTALL_BINDIR})
  set(memid3v1_doc_dir .)
else()
  # The module reads DbParams.ini beside the executable's resolved path, so
  # the genre file sits beside the real tool, reached through bin/.
  set(memid3v1_tool_dir ${CMAKE_INSTALL_LIBEXECDIR}/memid3v1)
  set(memid3v1_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/memid3v1)
  file(RELATIVE_PATH tool_to_lib /${memid3v1_tool_dir} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${memid3v1_shared_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(id3v1tag PROPERTIES INSTALL_RPATH "$ORIGIN/${tool_to_lib}")
endif()
set(memid3v1_genre_file ${memid3v1_tool_dir}/DbParams.ini)
set(memid3v1_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/MemID3V1)

install(TARGETS ${memid3v1_shared_libraries} EXPORT MemID3V1Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
if(NOT WIN32)
  # Loaded by the module and QVBase, linked by nobody else: no link for linking.
  set_target_properties(MemID3V1Platform PROPERTIES EXPORT_NAME System INSTALL_RPATH "$ORIGIN")
  install(TARGETS MemID3V1Platform EXPORT MemID3V1Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_SKIP)
endif()
install(TARGETS MemID3V1Tag EXPORT MemID3V1Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/MemID3V1 ${PROJECT_SOURCE_DIR}/qvbase/include/QVBase
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

install(TARGETS id3v1tag RUNTIME DESTINATION ${memid3v1_tool_dir} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/tools/id3v1tag/DbParams.ini
  DESTINATION ${memid3v1_tool_dir} COMPONENT runtime)
if(WIN32)
  # The runtime DLLs the module needs, stripped with the rest for packages
  # (Debian's builds of them carry debugging information).
  foreach(dll ${memid3v1_mingw_runtime})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll}
      DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${dll}\")
    endif()" COMPONENT runtime)
  endforeach()
else()
  file(RELATIVE_PATH bin_to_tool /${CMAKE_INSTALL_BINDIR} /${memid3v1_tool_dir}/id3v1tag)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links/tool)
  file(CREATE_LINK ${bin_to_tool} ${CMAKE_BINARY_DIR}/install-links/id3v1tag SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install-links/id3v1tag
    DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  # The tool loads the module and QVBase from its own folder and nowhere
  # else, so that no copy installed elsewhere is ever taken: links to them.
  foreach(library MemID3V1 QVBase)
    set(soname lib${library}.so.${PROJECT_VERSION_MAJOR})
    file(CREATE_LINK ${tool_to_lib}/${soname} ${CMAKE_BINARY_DIR}/install-links/tool/${soname} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/install-links/tool/${soname}
      DESTINATION ${memid3v1_tool_dir} COMPONENT runtime)
  endforeach()
  # The manual page, compressed as Debian's policy asks (gzip -9n: no name or
  # time stamp in it, so that the package builds the same each time), and
  # the bash completion.
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(man_page ${CMAKE_BINARY_DIR}/man/id3v1tag.1.gz)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/tools/id3v1tag/id3v1tag.1 > ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/id3v1tag/id3v1tag.1
    COMMENT "Compressed manual page")
  add_custom_target(id3v1tag_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/id3v1tag/id3v1tag.bash-completion RENAME id3v1tag
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT runtime)
endif()

# The README and the pages it links to, beside it as in the source tree.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${memid3v1_doc_dir} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${memid3v1_doc_dir} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${memid3v1_doc_dir} COMPONENT dev)

# find_package(MemID3V1): MemID3V1::Tag, MemID3V1::QVBase, MemID3V1::Module,
# and MemID3V1_GENRE_FILE. Paths relative to the file, so a moved tree works.
install(EXPORT MemID3V1Targets NAMESPACE MemID3V1:: DESTINATION ${memid3v1_cmake_dir}
  COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/MemID3V1Config.cmake.in
  ${CMAKE_BINARY_DIR}/MemID3V1Config.cmake INSTALL_DESTINATION ${memid3v1_cmake_dir}
  PATH_VARS memid3v1_genre_file)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/MemID3V1ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/MemID3V1Config.cmake ${CMAKE_BINARY_DIR}/MemID3V1ConfigVersion.cmake
  DESTINATION ${memid3v1_cmake_dir} COMPONENT dev)

# pkg-config --cflags --libs memid3v1: the tag types; the prefix found from
# the file's own folder.
file(RELATIVE_PATH pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pc_to_prefix ${pc_to_prefix})
configure_file(${PROJECT_SOURCE_DIR}/cmake/memid3v1.pc.in ${CMAKE_BINARY_DIR}/memid3v1.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/memid3v1.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)
