# Plants each kind of include the layering check must refuse into a small tree of its own and
# checks that the check fails on it and names the file; a tree of allowed includes passes.
# Run as `cmake -DWORK_DIR=<scratch folder> -P check_layers_selftest.cmake`.
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

# Writes a tree with the headers every case may name plus `file` holding `text`, runs the check
# on it and fails unless the outcome is `expect` ("pass" or "fail") and a refusal names `file`.
# Optional: WIDGETS <folder> replaces the folder of the Qt Widgets headers (NO_WIDGETS_DIR
# names none), LINKS <text> is the layers' links file (empty by default: no layer links
# anything; NO_LINKS_FILE names none), NAMED <text> what a refusal must name instead of the file.
function(run_case name file text expect)
  cmake_parse_arguments(PARSE_ARGV 4 case "NO_WIDGETS_DIR;NO_LINKS_FILE" "WIDGETS;LINKS;NAMED" "")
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
  file(MAKE_DIRECTORY "${root}/nothing")
  file(WRITE "${root}/links.cmake" "${case_LINKS}\n")
  set(links "${root}/links.cmake")
  if(case_NO_LINKS_FILE)
    set(links "")
  endif()
  set(widgets "${root}/widgets")
  if(DEFINED case_WIDGETS)
    set(widgets "${root}/${case_WIDGETS}")
  elseif(case_NO_WIDGETS_DIR)
    set(widgets "")
  endif()
  set(named "${file}")
  if(DEFINED case_NAMED)
    set(named "${case_NAMED}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} "-DQT_WIDGETS_DIR=${widgets}"
    "-DLAYER_LINKS=${links}" -P ${check}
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
run_case(no_widgets_dir base/a.cpp "#include <QString>" fail NO_WIDGETS_DIR NAMED "Qt Widgets headers were not found")
run_case(empty_widgets_dir base/a.cpp "#include <QString>" fail WIDGETS nothing NAMED "Qt Widgets headers were not found")
# A file of a layer is read whatever its ending, so a .def cannot carry an include past it.
run_case(other_ending base/table.def "#include \"document/feld.h\"" fail)
run_case(no_ending base/Table "#include \"document/feld.h\"" fail)
# The digraph, #import and #include_next include as #include does.
run_case(digraph base/a.cpp "%:include \"document/feld.h\"" fail)
run_case(digraph_spaced document/a.cpp "  %:  include <QWidget>" fail)
run_case(import base/a.cpp "#import \"document/feld.h\"" fail)
run_case(include_next document/a.cpp "#include_next <QWidget>" fail)
# An absolute path could name any file, in the tree or not.
run_case(absolute base/a.cpp "#include \"${WORK_DIR}/absolute/document/feld.h\"" fail)
run_case(absolute_outside base/a.cpp "#include </usr/include/stdio.h>" fail)
# Links: a widget-free layer that links Qt Widgets, itself or through a library of ours.
set(allowed_links "set(GAT_LINKS_base Qt6::Gui gat_platform_system)\nset(GAT_LINKS_controls Qt6::Widgets gat_services)")
run_case(links_allowed base/a.cpp "#include <QString>" pass LINKS "${allowed_links}")
run_case(links_widgets base/a.cpp "#include <QString>" fail
  LINKS "set(GAT_LINKS_document Qt6::Gui Qt6::Widgets)" NAMED "document works without windows but links Qt Widgets")
run_case(links_versionless base/a.cpp "#include <QString>" fail
  LINKS "set(GAT_LINKS_fills Qt::Widgets)" NAMED "fills works without windows but links Qt Widgets")
run_case(links_through base/a.cpp "#include <QString>" fail
  LINKS "set(GAT_LINKS_pictures gat_base)\nset(GAT_LINKS_base gat_app)\nset(GAT_LINKS_app Qt6::Widgets)"
  NAMED "pictures works without windows but links Qt Widgets through app")
run_case(no_links_file base/a.cpp "#include <QString>" fail NO_LINKS_FILE NAMED "links were not found")
