# Plants each kind of include the layering check must refuse into a small tree of its own and
# checks that the check fails on it and names the file; a tree of allowed includes passes.
# Run as `cmake -DWORK_DIR=<scratch folder> -P check_layers_selftest.cmake`.
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

# Writes a tree with the headers every case may name plus `file` holding `text`, runs the check
# on it and fails unless the outcome is `expect` ("pass" or "fail"). A fifth argument replaces
# the folder of the Qt Widgets headers.
function(run_case name file text expect)
  set(root "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/document/feld.h" "#pragma once\n")
  file(WRITE "${root}/platform/filer/reader.h" "#pragma once\n")
  file(WRITE "${root}/base/neighbour.h" "#pragma once\n")
  # Headers in the tree but in no layer.
  file(WRITE "${root}/tools/helper.h" "#include \"document/feld.h\"\n")
  file(WRITE "${root}/dialogs/helper.h" "#pragma once\n")
  file(WRITE "${root}/platform/helper.h" "#pragma once\n")
  file(WRITE "${root}/widgets/QWidget" "")
  file(WRITE "${root}/${file}" "${text}\n")
  set(widgets "${root}/widgets")
  set(named "${file}") # what the refusal must name
  if(ARGC GREATER 4)
    set(widgets "${ARGV4}")
    set(named "Qt Widgets headers were not found")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} "-DQT_WIDGETS_DIR=${widgets}" -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    message(SEND_ERROR "${name}: allowed includes were refused:\n${out}")
  elseif(expect STREQUAL "fail" AND (result EQUAL 0 OR NOT out MATCHES "${named}"))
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
run_case(widget_free_frames document/frames/a.cpp "#include <QWidget>" fail)
run_case(widget_free_pictures pictures/a.cpp "#include <QtWidgets/QWidget>" fail)
# Reaching up through a header in no layer: a new folder, a group folder.
run_case(outside_new_folder base/a.cpp "#include \"tools/helper.h\"" fail)
run_case(outside_dialogs base/a.cpp "#include \"dialogs/helper.h\"" fail)
run_case(outside_platform base/a.cpp "#include <platform/helper.h>" fail)
# Every file of a layer is read, not only headers and sources.
run_case(inline_file base/a.inl "#include \"document/feld.h\"" fail)
run_case(macro base/a.cpp "#define HEADER \"base/neighbour.h\"\n#include HEADER" fail)
# Comments neither count nor hide an include behind them; a literal starts no comment.
run_case(commented base/a.cpp "// #include \"document/feld.h\"\n/*\n#include <QWidget>\n#include \"document/feld.h\"\n*/" pass)
run_case(after_comment base/a.cpp "/* old */ #include \"document/feld.h\"" fail)
run_case(after_literal base/a.cpp "const char* pattern = \"image/*\";\n#include \"document/feld.h\"\n// */" fail)
# Without the Qt Widgets headers the widget rule would be off: the check refuses to run.
run_case(no_widgets_dir base/a.cpp "#include <QString>" fail "")
