# memid3v1_expose_headers(target header...)
# What a library of src/ shows its users: the listed headers (paths under
# src/), as one-line headers in a folder of the build that include the real
# ones. Users get that folder, never src/ itself, so a layer can include only
# what the libraries it links expose.
function(memid3v1_expose_headers target)
  set(folder ${CMAKE_BINARY_DIR}/exposed/${target})
  foreach(header ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/src/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${target} exposes ${header}, which is not in src/")
    endif()
    file(CONFIGURE OUTPUT ${folder}/${header}
      CONTENT "#include \"${source}\"  // exposed by ${target}\n" @ONLY)
  endforeach()
  target_include_directories(${target} INTERFACE ${folder})
endfunction()
