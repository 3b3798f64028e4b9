# Embeds the product's artwork and fonts in a Windows module: the resource script
# plugin/resources/KorvelGravelstomp.rc, with the artwork folder and the fonts fetched at set-up
# (.deps/fonts) on its search path. Usage: plugkit_embed_product_resources(target)
function(plugkit_embed_product_resources target)
  enable_language(RC)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/resources/KorvelGravelstomp.rc)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/resources ${PROJECT_SOURCE_DIR}/.deps/fonts)
endfunction()
