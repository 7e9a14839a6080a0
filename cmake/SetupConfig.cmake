# Setup archives: 7z archives packed at build time and embedded as resources of type "SETUPCONFIG" (the
# product's setup project in Uninstall.exe, test archives in the test programs).
find_program(KORVEL_7ZZ 7zz REQUIRED)

# korvel_pack_7z(<archive> <files>...): packs the files at the top level of a 7z archive at build time.
function(korvel_pack_7z archive)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${KORVEL_7ZZ} a -t7z -bd -bso0 -bsp0 ${archive} ${ARGN}
    DEPENDS ${ARGN}
    COMMENT "Packing ${archive}" VERBATIM)
endfunction()

# korvel_embed_setupconfig(<target> [<id> <file>]...): embeds files as resources of type "SETUPCONFIG".
# Without pairs it embeds the product's setup archive (config/CMakeLists.txt) as id 209, the resource
# Uninstall.exe unpacks.
# Files made by custom commands elsewhere need a target: pass it as DEPENDS <target> after the pairs.
function(korvel_embed_setupconfig target)
  cmake_parse_arguments(E "" "" "DEPENDS" ${ARGN})
  set(pairs ${E_UNPARSED_ARGUMENTS})
  set(depends ${E_DEPENDS})
  if(NOT pairs)
    set(pairs 209 ${KORVEL_SETUPCONFIG_ARCHIVE})
    list(APPEND depends korvel_setupconfig_archive)
  endif()
  set(lines "")
  set(files "")
  while(pairs)
    list(POP_FRONT pairs id file)
    string(APPEND lines "${id} SETUPCONFIG \"${file}\"\n")
    list(APPEND files ${file})
  endwhile()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_setupconfig.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "${lines}")
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${files}")
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
endfunction()
