# Fails when a source includes a header of a layer that comes after its own in
# layer_order.cmake: a library may reach only itself and the layers before it.
# Run as `cmake -DSOURCE_DIR=<repository> -P check_layers.cmake`.
include(${CMAKE_CURRENT_LIST_DIR}/layer_order.cmake)

set(rank 0)
foreach(dir IN LISTS GAT_LAYERS)
  set(RANK_OF_${dir} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(violations "")
foreach(dir IN LISTS GAT_LAYERS)
  file(GLOB files "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      get_filename_component(header_dir "${header}" DIRECTORY)
      # Headers named without a folder are the file's own neighbours.
      if(header_dir STREQUAL "" OR NOT DEFINED RANK_OF_${header_dir})
        continue()
      endif()
      if(RANK_OF_${header_dir} GREATER RANK_OF_${dir})
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        list(APPEND violations "${rel} (${dir}) includes ${header} (${header_dir})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that reach a later layer:\n  ${text}")
endif()
list(LENGTH GAT_LAYERS layer_count)
message(STATUS "Layering holds across ${layer_count} layers")
