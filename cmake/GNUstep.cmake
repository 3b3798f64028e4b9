# GNUstep (Debian's gnustep-devel, gobjc++) in place of Foundation and AppKit, so that the macOS
# layer's Objective-C++ compiles and runs natively, with macos-standin/ for the Apple frameworks
# GNUstep lacks. Native GCC trees only (the plain, ASan+UBSan and TSan ones): the fuzz tree is
# clang's. The TSan tree runs only the run-loop timer's tests of the macOS layer.
#
# Sets PLUGKIT_GNUSTEP (ON when found), PLUGKIT_GNUSTEP_OBJC_FLAGS and PLUGKIT_GNUSTEP_INCLUDES
# (gnustep-config's defines and code-generation switches, and its header folders) and gives:
#   plugkit_gnustep_base   an interface target: Foundation's compile flags and libraries
#   plugkit_gnustep_gui    the same with AppKit
#   plugkit_objcxx_library(name SOURCES ... DEPS ...)
#                          a static library of Objective-C++ (.mm) and C++ sources with our
#                          warnings, linked to plugkit_gnustep_gui and the given targets
set(PLUGKIT_GNUSTEP OFF)
if(CMAKE_CROSSCOMPILING OR PLUGKIT_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()
find_program(PLUGKIT_GNUSTEP_CONFIG gnustep-config)
if(NOT PLUGKIT_GNUSTEP_CONFIG)
  message(STATUS "GNUstep not found: the macOS layer is not built")
  return()
endif()

# GCC compiles Objective-C++ when gobjc++ is installed; the same compiler and cache as C++.
if(NOT CMAKE_OBJCXX_COMPILER)
  set(CMAKE_OBJCXX_COMPILER ${CMAKE_CXX_COMPILER})
endif()
if(CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_OBJCXX_COMPILER_LAUNCHER)
  set(CMAKE_OBJCXX_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
elseif(DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER} AND NOT CMAKE_OBJCXX_COMPILER_LAUNCHER)
  set(CMAKE_OBJCXX_COMPILER_LAUNCHER $ENV{CMAKE_CXX_COMPILER_LAUNCHER})
endif()
enable_language(OBJCXX)

# gnustep-config's flags, split into defines and code-generation switches (Objective-C++ files
# only: a C++ file rejects -fconstant-string-class), include folders (as system folders, so our
# warnings stop at GNUstep's headers) and link flags. Its -g, -O2, -Wall and -MMD are left to
# the build type and our own settings.
function(plugkit_gnustep_flags kind out_compile out_includes out_link)
  execute_process(COMMAND ${PLUGKIT_GNUSTEP_CONFIG} ${kind} OUTPUT_VARIABLE raw OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(raw UNIX_COMMAND "${raw}")
  set(compile)
  set(includes)
  set(link)
  foreach(flag IN LISTS raw)
    if(flag MATCHES "^-I(.+)$")
      if(IS_ABSOLUTE "${CMAKE_MATCH_1}" AND IS_DIRECTORY "${CMAKE_MATCH_1}")
        list(APPEND includes ${CMAKE_MATCH_1})
      endif()
    elseif(flag MATCHES "^-D" OR flag MATCHES "^-f" OR flag STREQUAL "-pthread")
      list(APPEND compile ${flag})
    elseif(flag MATCHES "^-l" OR flag STREQUAL "-rdynamic" OR flag STREQUAL "-shared-libgcc")
      list(APPEND link ${flag})
    elseif(flag MATCHES "^-L(.+)$" AND IS_DIRECTORY "${CMAKE_MATCH_1}")
      list(APPEND link ${flag})
    endif()
  endforeach()
  set(${out_compile} ${compile} PARENT_SCOPE)
  set(${out_includes} ${includes} PARENT_SCOPE)
  set(${out_link} ${link} PARENT_SCOPE)
endfunction()

plugkit_gnustep_flags(--objc-flags gs_compile gs_includes gs_unused)
plugkit_gnustep_flags(--base-libs gs_unused2 gs_unused3 gs_base_link)
plugkit_gnustep_flags(--gui-libs gs_unused4 gs_unused5 gs_gui_link)

add_library(plugkit_gnustep_base INTERFACE)
target_compile_options(plugkit_gnustep_base INTERFACE "$<$<COMPILE_LANGUAGE:OBJCXX>:${gs_compile}>")
target_include_directories(plugkit_gnustep_base SYSTEM INTERFACE ${gs_includes})
target_link_libraries(plugkit_gnustep_base INTERFACE ${gs_base_link})

add_library(plugkit_gnustep_gui INTERFACE)
target_link_libraries(plugkit_gnustep_gui INTERFACE plugkit_gnustep_base ${gs_gui_link})

# For other compilers reading the same sources (cmake/ClangSyntax.cmake).
set(PLUGKIT_GNUSTEP_OBJC_FLAGS ${gs_compile})
set(PLUGKIT_GNUSTEP_INCLUDES ${gs_includes})

set(PLUGKIT_GNUSTEP ON)
message(STATUS "GNUstep found: the macOS layer is built")

function(plugkit_objcxx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC plugkit_gnustep_gui ${A_DEPS})
  plugkit_warnings(${name})
endfunction()
