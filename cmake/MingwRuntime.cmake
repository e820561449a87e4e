# How the mingw-w64 runtimes are linked.
#
# libstdc++ and winpthread go into every program and DLL statically: their
# operator new and delete (scalar and array) are malloc and free of
# msvcrt.dll in every copy, so buffers still pass between host and module on
# the one heap the contract names, and std::basic_string<unsigned short> is a
# template each side instantiates alike.
#
# libgcc holds the DWARF-2 unwinder. An exception crosses from one module to
# another only when both register their frames with one unwinder, and
# std::bad_alloc may leave the module (DQVLocalizeDll::GetStringFromID) for
# a host's catch. So MemID3V1.dll keeps libgcc_s_dw2-1.dll (which imports
# libwinpthread-1.dll), as do the test programs, which catch what the module
# throws. A DLL with its own unwinder is not an option either: in a host that
# loads libgcc_s_dw2-1.dll its start-up code registers its frames there, so it
# could not even catch its own exceptions. QVBase.dll and id3v1tag.exe let
# no exception out and take none in: memid3v1_static_runtime links all of
# their runtime in, and the tool starts whatever DLL is missing beside it.
set(memid3v1_default_cxx_standard_libraries "${CMAKE_CXX_STANDARD_LIBRARIES}")
add_link_options(-static-libstdc++)
# After the libraries of each target and before the compiler's own, so that
# libstdc++'s threads come from the static winpthread too; --push-state keeps
# -static targets static for the libraries that follow.
set(CMAKE_CXX_STANDARD_LIBRARIES
  "-Wl,--push-state,-Bstatic -lstdc++ -lwinpthread -Wl,--pop-state ${CMAKE_CXX_STANDARD_LIBRARIES}")

function(memid3v1_static_runtime target)
  target_link_options(${target} PRIVATE -static)
endfunction()

# The runtime DLLs the module needs, copied beside the programs (and the one
# a host built with the toolchain's defaults needs besides).
set(memid3v1_mingw_default_runtime libstdc++-6.dll)
set(memid3v1_mingw_runtime libgcc_s_dw2-1.dll libwinpthread-1.dll)
foreach(dll ${memid3v1_mingw_runtime} ${memid3v1_mingw_default_runtime})
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "mingw runtime ${dll} not found")
  endif()
  file(COPY "${dll_path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
