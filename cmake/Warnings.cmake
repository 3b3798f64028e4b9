# Warnings apply to our own targets only (third-party code is compiled without them).
function(plugkit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

if(WIN32)
  # Every Windows module carries its own runtime: no DLL of ours beside it.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -static")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " -static")
  add_compile_definitions(_USE_MATH_DEFINES NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
endif()
