# The sanitizer and fuzz trees check code, they do not ship it: -O1 with line tables only (all a
# report's stack needs). Full debug info at -O2 doubled their compile time; the DSP library keeps
# its own -O3, so the audio paths still run as shipped.
if(PLUGKIT_SANITIZE OR PLUGKIT_TSAN OR PLUGKIT_FUZZ)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()
if(PLUGKIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PLUGKIT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(PLUGKIT_FUZZ)
  # Every library gets coverage instrumentation; the fuzz programs add the driver. Undefined
  # behaviour stops the run as in the sanitizer build, so a fuzz run that reaches it fails.
  # A library the targets link but no target fuzzes (the property PLUGKIT_NOT_FUZZED) compiles
  # plain: its coverage would steer no input, and the instrumentation costs its compile six times.
  set(fuzzed "$<NOT:$<BOOL:$<TARGET_PROPERTY:PLUGKIT_NOT_FUZZED>>>")
  add_compile_options("$<${fuzzed}:-fsanitize=fuzzer-no-link,address,undefined>"
                      "$<${fuzzed}:-fno-sanitize-recover=undefined>" -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
