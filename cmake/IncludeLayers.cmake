# The code's folders form layers: a file may include its own folder and the folders below it, never one
# above. Run by the build as a script, so that an include that climbs fails it:
#   cmake -DSOURCE_DIR=<source> -DSTAMP=<file> -P IncludeLayers.cmake
# Each rule: <folder> and the folders its files may include. The more specific folder comes first and
# decides for its files.
set(rules
  "engine/removal:base,identity,config,net,engine/removal"
  "engine/programs:base,identity,config,net,engine/removal,engine/programs"
  "engine/entries:base,identity,config,net,engine/removal,engine/entries"
  "ui/toolkit:base,ui/toolkit"
  "base:base"
  "identity:base,identity"
  "config:base,config"
  "net:base,identity,config,net"
  "engine:base,identity,config,net,engine"
  "ui:base,identity,config,net,engine,ui"
  "app:base,identity,config,net,engine,ui,app")

# The rule that governs `relative` (a path below the source directory): its allowed folders, or nothing.
function(layer_rule relative out)
  foreach(rule ${rules})
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    if(relative MATCHES "^${folder}/")
      string(REPLACE "," ";" allowed "${allowed}")
      set(${out} "${allowed}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# True when `target` (an included path) lies in one of the folders `allowed`.
function(layer_allows target allowed out)
  foreach(folder ${allowed})
    if(target MATCHES "^${folder}/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(violations "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/base/*.h ${SOURCE_DIR}/base/*.cpp ${SOURCE_DIR}/identity/*.h ${SOURCE_DIR}/identity/*.cpp
  ${SOURCE_DIR}/config/*.h ${SOURCE_DIR}/config/*.cpp ${SOURCE_DIR}/net/*.h ${SOURCE_DIR}/net/*.cpp
  ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/ui/*.h ${SOURCE_DIR}/ui/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(file ${files})
  layer_rule(${file} allowed)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"[a-z_]+/")
  foreach(line ${includes})
    string(REGEX MATCH "\"([^\"]*)\"" _ "${line}")
    layer_allows("${CMAKE_MATCH_1}" "${allowed}" ok)
    if(NOT ok)
      string(APPEND violations "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "an include climbs a layer (DEVELOPERS.md, \"Layers\"):${violations}")
endif()
file(TOUCH ${STAMP})
