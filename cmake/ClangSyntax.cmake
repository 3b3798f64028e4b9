# A syntax-only pass of Objective-C++ and C++ sources through clang's front end, run as a test:
# code only GCC accepts (GCC's Objective-C++ is laxer about types than clang, which Apple's SDK
# is built for) fails here although the GCC build passes.
#
#   plugkit_clang_syntax_test(name CLANG clang++ SOURCES file... FLAGS flag...)
#
# The flags go into a response file beside the test; .mm files are read as Objective-C++, the
# others as C++ (cmake/ClangSyntaxRun.cmake).
function(plugkit_clang_syntax_test name)
  cmake_parse_arguments(A "" "CLANG" "SOURCES;FLAGS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  string(REPLACE ";" "\n" flags "${A_FLAGS}")
  file(WRITE ${dir}/flags.rsp "${flags}\n")
  string(REPLACE ";" "\n" sources "${A_SOURCES}")
  file(WRITE ${dir}/sources.txt "${sources}\n")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DCLANG=${A_CLANG} -DFLAGS=${dir}/flags.rsp
                                -DSOURCES=${dir}/sources.txt -P ${PROJECT_SOURCE_DIR}/cmake/ClangSyntaxRun.cmake)
endfunction()
