# Warnings apply to our own targets only (third-party code is compiled without them). The test
# command builds with PLUGKIT_WERROR, so a new warning fails it.
option(PLUGKIT_WERROR "Treat warnings in our own targets as errors" OFF)
function(plugkit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(PLUGKIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(WIN32)
  # Every Windows module carries its own runtime: no DLL of ours beside it.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -static")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " -static")
  add_compile_definitions(_USE_MATH_DEFINES NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
endif()
