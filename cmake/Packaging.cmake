# Packages of the installed tree (scripts/package.sh makes them all from
# Release builds): a ZIP for Windows; a .tar.gz and two .deb packages for
# Linux, "memid3v1" (the libraries, the tool, its genre file) and
# "memid3v1-dev" (headers, the tag types, the CMake and pkg-config files,
# the example).
set(CPACK_PACKAGE_NAME MemID3V1)
set(CPACK_PACKAGE_VENDOR "The MemID3V1 developers")
set(CPACK_PACKAGE_CONTACT "The MemID3V1 developers <memid3v1@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ID3v1 tag module for media-library hosts, with the id3v1tag tool")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Only what cmake/Install.cmake names (not GoogleTest's own install rules).
set(CPACK_COMPONENTS_ALL runtime dev)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/memid3v1")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME memid3v1)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME memid3v1-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  # Dependencies of the binaries from dpkg-shlibdeps; QVBase, which the
  # module needs, is in the same package.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "memid3v1 (= ${PROJECT_VERSION})")
endif()
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "The MemID3V1 module, QVBase and the id3v1tag tool")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Headers, host-side tag types, CMake and pkg-config files, example host")
include(CPack)
