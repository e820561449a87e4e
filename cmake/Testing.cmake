# GoogleTest from Debian's sources, built with the project's own compiler (the
# same sources serve the native and the mingw build).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_source_dir /usr/src/googletest)
if(NOT EXISTS ${gtest_source_dir}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${gtest_source_dir} (Debian package googletest)")
endif()
add_subdirectory(${gtest_source_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# memid3v1_add_test(NAME name SOURCES ... [LIBRARIES ...] [LABELS ...])
# One test program, run as one CTest test (under Wine for the Windows build).
function(memid3v1_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE
    ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
endfunction()
