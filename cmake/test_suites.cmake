# Registers a GoogleTest program with CTest, one process per test suite.
#
# Starting a test program (loading Qt, the fonts, the test set-up) costs more than most of its
# tests: one process per test spent four fifths of the suite's time starting up. A suite's tests
# run together in one process; the tests of a value-parameterised table (a suite named
# "Instance/Suite") keep a process each, since a table's cells are the costly ones and run in
# parallel. GAT_TESTS_PER_PROCESS=test gives every test its own process (the sanitizer builds,
# where a whole suite may outlast the time limit, default to it).
#
# Like gtest_discover_tests(... DISCOVERY_MODE PRE_TEST), the program is listed when CTest
# starts and the list is kept until the program changes.
set(GAT_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/test_suites_list.cmake")

function(gat_add_test_suites target label)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_suites.cmake")
  set(include_file "${base}_suites_include.cmake")
  set(per_test OFF)
  if(GAT_TESTS_PER_PROCESS STREQUAL "test")
    set(per_test ON)
  endif()
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"${GAT_TEST_SUITES_SCRIPT}\")
    set(gat_program \"$<TARGET_FILE:${target}>\")
    set(gat_label \"${label}\")
    set(gat_per_test ${per_test})
    set(gat_tests_file \"${tests_file}\")
    set(gat_work_dir \"${CMAKE_CURRENT_BINARY_DIR}\")
    include(\"${GAT_TEST_SUITES_SCRIPT}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
