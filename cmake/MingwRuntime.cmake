# The C++ runtime is shared with the host as DLLs (not linked statically), so that
# objects and buffers made with new in one module can be deleted in another.
# Copy those DLLs beside the programs.
set(memid3v1_mingw_runtime libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
foreach(dll ${memid3v1_mingw_runtime})
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "mingw runtime ${dll} not found")
  endif()
  file(COPY "${dll_path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
