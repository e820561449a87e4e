# memid3v1_module_folder(name folder [MODULES target...] [FILES file...])
# A target `name` that puts copies of the modules (with, on Windows, the
# runtime DLLs the module needs, natively the system library) and the files into folder, for programs that run there as in a
# host's folder. It runs at every build: a program is not relinked when only a
# module it loads changes, so copies made after linking it would go stale.
# One target per folder: several copying into one folder would race.
function(memid3v1_module_folder name folder)
  cmake_parse_arguments(F "" "" "MODULES;FILES" ${ARGN})
  set(files ${F_FILES})
  if(WIN32)
    foreach(dll ${memid3v1_mingw_runtime})
      list(APPEND files ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
    endforeach()
  elseif(F_MODULES)
    # The system library the modules load, beside them (RUNPATH $ORIGIN).
    list(APPEND files $<TARGET_SONAME_FILE:MemID3V1Platform>)
  endif()
  foreach(module ${F_MODULES})
    # By the name it is loaded by (natively the soname, which copy follows to the file).
    if(WIN32)
      list(APPEND files $<TARGET_FILE:${module}>)
    else()
      list(APPEND files $<TARGET_SONAME_FILE:${module}>)
    endif()
  endforeach()
  set(copy)
  if(files)
    set(copy COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${folder})
  endif()
  add_custom_target(${name} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    ${copy}
    VERBATIM)
  foreach(module ${F_MODULES})
    add_dependencies(${name} ${module})
  endforeach()
endfunction()
