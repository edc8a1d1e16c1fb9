# Fails when a source includes a header it may not reach:
#  - a header of a layer that comes after its own in layer_order.cmake (a library may reach
#    only itself and the layers before it);
#  - a header of a layer named in GAT_NEVER_REACHES for its own (a rule the order cannot say,
#    because the later layer may reach much of what lies between);
#  - a header of Qt Widgets from a layer of GAT_NO_WIDGETS;
#  - a header that lies in the tree but in no layer (a new folder, the group folders platform/
#    and dialogs/, tests/): through it any layer could reach any other;
#  - a name made by a macro, which no check can follow;
#  - an absolute path, which could name any file of the tree.
# Every file of a layer folder is read, whatever its ending (headers, sources, .inl, .def and
# the like: any of them can be included), with its comments taken out first, so that a
# commented include neither counts nor hides one behind it. `#include`, `#include_next`,
# `#import` and the digraph `%:include` are read alike; quoted, angle and relative names too: a
# quoted name is looked for beside the including file first and then from the source root, as
# the compiler does.
# It also fails when a layer of GAT_NO_WIDGETS links Qt Widgets, itself or through a library of
# ours it links: LAYER_LINKS names a file (written at configure time by cmake/layers.cmake) that
# sets GAT_LINKS_<layer> to what the layer's library links.
# Run as `cmake -DSOURCE_DIR=<repository> -DQT_WIDGETS_DIR=<QtWidgets headers>
#   -DLAYER_LINKS=<links file> -P check_layers.cmake`.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layer_order.cmake)

set(rank 0)
foreach(dir IN LISTS GAT_LAYERS)
  set(RANK_OF_${dir} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

# The header names of Qt Widgets, so that <QWidget> and <QtWidgets/QDialog> are both known.
# Without them (no folder, or a folder without QWidget) the widget rule would be off in silence.
if(QT_WIDGETS_DIR AND IS_DIRECTORY "${QT_WIDGETS_DIR}")
  file(GLOB widget_headers RELATIVE "${QT_WIDGETS_DIR}" "${QT_WIDGETS_DIR}/*")
endif()
if(NOT "QWidget" IN_LIST widget_headers)
  message(FATAL_ERROR "The Qt Widgets headers were not found (QT_WIDGETS_DIR=\"${QT_WIDGETS_DIR}\"): "
    "the widget rule cannot be checked.")
endif()
# What each layer links; without it the link rule would be off in silence.
if(NOT LAYER_LINKS OR NOT EXISTS "${LAYER_LINKS}")
  message(FATAL_ERROR "The layers' links were not found (LAYER_LINKS=\"${LAYER_LINKS}\"): "
    "the widget rule cannot be checked for them.")
endif()
include("${LAYER_LINKS}")
foreach(name IN LISTS widget_headers)
  set(WIDGETS_HEADER_${name} TRUE)
endforeach()

# A file's text without its comments. The text is cut into literals, comments and the rest,
# so that a "/*" or "//" inside a string starts no comment; the comments are dropped.
# Semicolons and brackets become blanks first: they would split the list of pieces.
function(text_without_comments file out)
  file(READ "${file}" text)
  string(REGEX REPLACE "[][;]" " " text "${text}")
  set(string_literal "\"([^\"\\\n]|\\\\.)*\"")
  set(char_literal "'([^'\\\n]|\\\\.)*'")
  set(block_comment "/\\*([^*]|\\*+[^*/])*\\*+/")
  set(line_comment "//[^\n]*")
  string(REGEX MATCHALL "${string_literal}|${char_literal}|${block_comment}|${line_comment}|[^\"'/]+|."
    pieces "${text}")
  set(kept "")
  foreach(piece IN LISTS pieces)
    if(NOT piece MATCHES "^/[*/]")
      string(APPEND kept "${piece}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# The start of a line that includes a file: `#` or its digraph `%:`, then include, include_next
# or import.
set(include_directive "[ \t]*(#|%:)[ \t]*(include_next|include|import)")

# What an include line names: the layer of the header ("QtWidgets" for a Qt Widgets header),
# "<outside>" for a file of the tree in no layer, "<macro>" for a name a macro makes,
# "<absolute>" for an absolute path, or empty for a header that is none of ours.
function(layer_of_include file line out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX MATCH "^${include_directive}[ \t]*([<\"])([^>\"]+)[>\"]" match "${line}")
  if(NOT match)
    set(${out} "<macro>" PARENT_SCOPE)
    return()
  endif()
  set(delimiter "${CMAKE_MATCH_3}")
  set(header "${CMAKE_MATCH_4}")
  if(IS_ABSOLUTE "${header}" OR header MATCHES "^[A-Za-z]:")
    set(${out} "<absolute>" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(file_dir "${file}" DIRECTORY)
  set(target "")
  if(delimiter STREQUAL "\"" AND EXISTS "${file_dir}/${header}" AND NOT IS_DIRECTORY "${file_dir}/${header}")
    set(target "${file_dir}/${header}")
  elseif(EXISTS "${SOURCE_DIR}/${header}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${header}")
    set(target "${SOURCE_DIR}/${header}")
  endif()
  if(target STREQUAL "")
    # Not one of ours: a Qt Widgets header counts as the layer "QtWidgets".
    string(REGEX REPLACE "^QtWidgets/" "" name "${header}")
    if(WIDGETS_HEADER_${name} OR header STREQUAL "QtWidgets")
      set(${out} "QtWidgets" PARENT_SCOPE)
    endif()
    return()
  endif()
  get_filename_component(target "${target}" ABSOLUTE)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${target}")
  if(rel MATCHES "^\\.\\./")
    return() # outside the tree
  endif()
  get_filename_component(header_dir "${rel}" DIRECTORY)
  if(DEFINED RANK_OF_${header_dir})
    set(${out} "${header_dir}" PARENT_SCOPE)
  else()
    set(${out} "<outside>" PARENT_SCOPE)
  endif()
endfunction()

set(violations "")
foreach(dir IN LISTS GAT_LAYERS)
  set(never "")
  foreach(pair IN LISTS GAT_NEVER_REACHES)
    string(REPLACE ">" ";" parts "${pair}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    if(from STREQUAL dir)
      list(APPEND never "${to}")
    endif()
  endforeach()
  if(dir IN_LIST GAT_NO_WIDGETS)
    list(APPEND never "QtWidgets")
  endif()

  file(GLOB files LIST_DIRECTORIES false "${SOURCE_DIR}/${dir}/*")
  foreach(file IN LISTS files)
    text_without_comments("${file}" text)
    string(REGEX MATCHALL "(^|\n)${include_directive}[^\n]*" includes "${text}")
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    foreach(line IN LISTS includes)
      string(STRIP "${line}" shown)
      layer_of_include("${file}" "${shown}" header_layer)
      if(header_layer STREQUAL "")
        continue()
      elseif(header_layer STREQUAL "<macro>")
        list(APPEND violations "${rel} (${dir}) includes a name no check can follow: ${shown}")
      elseif(header_layer STREQUAL "<absolute>")
        list(APPEND violations "${rel} (${dir}) includes an absolute path: ${shown}")
      elseif(header_layer STREQUAL "<outside>")
        list(APPEND violations "${rel} (${dir}) reaches a file in no layer: ${shown}")
      elseif(header_layer IN_LIST never)
        list(APPEND violations "${rel} (${dir}) may never reach ${header_layer}: ${shown}")
      elseif(NOT header_layer STREQUAL "QtWidgets" AND RANK_OF_${header_layer} GREATER RANK_OF_${dir})
        list(APPEND violations "${rel} (${dir}) reaches the later layer ${header_layer}: ${shown}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The link rule: a layer that works without windows links no Qt Widgets, neither itself nor
# through a library of ours it links (every library links the layers before it). Qt's own
# modules are not followed: Qt Print Support needs Qt Widgets whoever links it.
function(reaches_widgets dir out)
  set(${out} "" PARENT_SCOPE)
  set(todo "${dir}")
  set(seen "")
  while(todo)
    list(POP_FRONT todo layer)
    if(layer IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${layer}")
    foreach(link IN LISTS GAT_LINKS_${layer})
      if(link MATCHES "^Qt[0-9]*::Widgets$|(^|/)libQt[0-9]*Widgets\\.|^Qt[0-9]*Widgets$")
        set(${out} "${layer}" PARENT_SCOPE)
        return()
      endif()
      if(DEFINED LAYER_OF_TARGET_${link})
        list(APPEND todo "${LAYER_OF_TARGET_${link}}")
      endif()
    endforeach()
  endwhile()
endfunction()
foreach(dir IN LISTS GAT_LAYERS)
  string(REPLACE "/" "_" name "${dir}")
  set(LAYER_OF_TARGET_gat_${name} "${dir}")
endforeach()
foreach(dir IN LISTS GAT_NO_WIDGETS)
  reaches_widgets("${dir}" through)
  if(through STREQUAL dir)
    list(APPEND violations "${dir} works without windows but links Qt Widgets")
  elseif(through)
    list(APPEND violations "${dir} works without windows but links Qt Widgets through ${through}")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that break the layering:\n  ${text}")
endif()
list(LENGTH GAT_LAYERS layer_count)
message(STATUS "Layering holds across ${layer_count} layers, includes and links")
