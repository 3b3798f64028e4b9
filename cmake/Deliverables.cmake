# The main job's build of the five deliverables (PLUGKIT_SHIP): optimised as they ship, each copied
# into one folder without its debug sections, with its symbols beside it in <binary>.debug. The
# copy names that file in a debug link: put beside the binary (inside a bundle, beside the binary
# in it), a debugger or addr2line finds the symbols and a crash report stays readable; users get
# the binaries only. The target `deliverables` builds them and what they link, nothing else;
# the test trees never build it.
option(PLUGKIT_SHIP "Build the deliverables as they ship (the main job), symbols split off" OFF)
set(PLUGKIT_DELIVERABLES_DIR ${CMAKE_BINARY_DIR}/deliverables CACHE PATH "Where the deliverables and their symbols go")

if(PLUGKIT_SHIP)
  # Symbols to split off; the shipped copies carry none.
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX,OBJC,OBJCXX>:-g>)
endif()

# The target `deliverables` builds them and copies each into the folder anew at every run (a
# few seconds), so the folder always holds the last build. BUNDLE: the binary sits two folders
# inside a bundle (<bundle>/Contents/<platform>/), which is copied whole.
function(plugkit_deliverables)
  if(NOT PLUGKIT_SHIP)
    return()
  endif()
  add_custom_target(deliverables COMMAND ${CMAKE_COMMAND} -E echo "deliverables: ${PLUGKIT_DELIVERABLES_DIR}")
  set(shipped)
  if(WIN32)
    list(APPEND shipped korvel_vst3_bundle:ON korvel_vst2_module:OFF korvel_aax_module:ON korvel_app:OFF)
  endif()
  list(APPEND shipped korvel_aax_mac_module:ON)
  foreach(entry IN LISTS shipped)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 target)
    list(GET entry 1 bundle)
    if(TARGET ${target})
      add_dependencies(deliverables ${target})
      add_custom_command(TARGET deliverables POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${target}> -DBUNDLE=${bundle} -DINTO=${PLUGKIT_DELIVERABLES_DIR}
                -DOBJCOPY=${CMAKE_OBJCOPY}
                -P ${PROJECT_SOURCE_DIR}/cmake/ShipModule.cmake
        VERBATIM)
    endif()
  endforeach()
endfunction()
