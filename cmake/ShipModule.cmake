# One deliverable into the deliverables folder (see Deliverables.cmake), at build time:
#   cmake -DBINARY=built-file -DBUNDLE=ON|OFF -DINTO=folder -DOBJCOPY=objcopy -P ShipModule.cmake
# The symbols go to INTO/<binary's name>.debug; the shipped copy (alone, or inside its copied
# bundle) has no debug sections and no symbol table, and a debug link to that file.
get_filename_component(name ${BINARY} NAME)
file(MAKE_DIRECTORY ${INTO})
if(BUNDLE)
  get_filename_component(bundle ${BINARY} DIRECTORY)
  get_filename_component(bundle ${bundle} DIRECTORY)
  get_filename_component(bundle ${bundle} DIRECTORY)
  get_filename_component(bundle_name ${bundle} NAME)
  file(REMOVE_RECURSE ${INTO}/${bundle_name})
  file(COPY ${bundle} DESTINATION ${INTO})
  file(RELATIVE_PATH inside ${bundle} ${BINARY})
  set(shipped ${INTO}/${bundle_name}/${inside})
else()
  set(shipped ${INTO}/${name})
endif()
set(symbols ${INTO}/${name}.debug)
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${BINARY} ${symbols} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-unneeded --add-gnu-debuglink=${symbols} ${BINARY} ${shipped}
                COMMAND_ERROR_IS_FATAL ANY)
