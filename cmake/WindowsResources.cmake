# Embeds the product's artwork and fonts in a Windows module: the resource script
# plugin/resources/KorvelGravelstomp.rc, with the artwork folder and the fonts fetched at set-up
# (.deps/fonts) on its search path. Usage: plugkit_embed_product_resources(target [script])
# A script of its own (the standalone program's, with its dialogs and menu) includes that one;
# it finds the program's resource identifiers from the source root.
function(plugkit_embed_product_resources target)
  enable_language(RC)
  set(script ${PROJECT_SOURCE_DIR}/plugin/resources/KorvelGravelstomp.rc)
  if(ARGC GREATER 1)
    set(script ${ARGV1})
  endif()
  target_sources(${target} PRIVATE ${script})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/resources ${PROJECT_SOURCE_DIR}/.deps/fonts
                                               ${PROJECT_SOURCE_DIR})
endfunction()
