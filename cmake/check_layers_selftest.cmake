# Plants each kind of include the layering check must refuse into a small tree of its own and
# checks that the check fails on it and names the file; a tree of allowed includes passes.
# Run as `cmake -DWORK_DIR=<scratch folder> -P check_layers_selftest.cmake`.
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

# Writes a tree with the headers every case may name plus `file` holding `text`, runs the check
# on it and fails unless the outcome is `expect` ("pass" or "fail").
function(run_case name file text expect)
  set(root "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/document/feld.h" "#pragma once\n")
  file(WRITE "${root}/platform/filer/reader.h" "#pragma once\n")
  file(WRITE "${root}/base/neighbour.h" "#pragma once\n")
  file(WRITE "${root}/widgets/QWidget" "")
  file(WRITE "${root}/${file}" "${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DQT_WIDGETS_DIR=${root}/widgets -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    message(SEND_ERROR "${name}: allowed includes were refused:\n${out}")
  elseif(expect STREQUAL "fail" AND (result EQUAL 0 OR NOT out MATCHES "${file}"))
    message(SEND_ERROR "${name}: the check did not refuse ${file}:\n${out}")
  endif()
endfunction()

run_case(allowed base/a.cpp "#include \"platform/filer/reader.h\"\n#include \"neighbour.h\"\n#include <QString>" pass)
run_case(quoted base/a.cpp "#include \"document/feld.h\"" fail)
run_case(angle base/a.cpp "#include <document/feld.h>" fail)
run_case(relative base/a.cpp "#include \"../document/feld.h\"" fail)
run_case(spaced base/a.cpp "#  include\t\"document/feld.h\"" fail)
run_case(never_pair controls/a.cpp "#include \"document/feld.h\"" fail)
run_case(widgets document/a.cpp "#include <QWidget>" fail)
run_case(widgets_module document/a.cpp "#include <QtWidgets/QWidget>" fail)
