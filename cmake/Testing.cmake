# GoogleTest from Debian's sources, built with the project's own compiler (the
# same sources serve the native and the mingw build).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_source_dir /usr/src/googletest)
if(NOT EXISTS ${gtest_source_dir}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${gtest_source_dir} (Debian package googletest)")
endif()
add_subdirectory(${gtest_source_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The lock of the tests that write the host's code-page setting (under Wine
# the prefix's registry, shared by all of them).
set(memid3v1_registry_lock memid3v1_quorveltone_registry)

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

# memid3v1_test_in_own_folder(target folder [MODULES target...] [FILES file...])
# Puts a test program in a folder of its own, with the runtime DLLs the module needs,
# copies of the modules it loads and the files named: for programs that write the host's files
# beside themselves ("DbParams.ini"), which no other program may see.
function(memid3v1_test_in_own_folder target folder)
  cmake_parse_arguments(F "" "" "MODULES;FILES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/bin/${folder})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  memid3v1_module_folder(${target}_folder ${dir} MODULES ${F_MODULES} FILES ${F_FILES})
  add_dependencies(${target} ${target}_folder)
endfunction()
