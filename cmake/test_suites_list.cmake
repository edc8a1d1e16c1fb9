# Run by CTest as it starts (see test_suites.cmake): lists a test program and writes its tests,
# one add_test per suite, or per test for value-parameterised tables and with gat_per_test.
# In: gat_program, gat_label, gat_per_test, gat_tests_file, gat_work_dir.
execute_process(
  COMMAND "${gat_program}" --gtest_list_tests
  WORKING_DIRECTORY "${gat_work_dir}"
  # Listing starts the program's libraries: under a sanitizer on a busy machine that is slow.
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${gat_program} failed (${listed}):\n${listing}${listing_errors}")
endif()

# Drop the "# GetParam() = ..." notes: their values may hold any character.
string(REGEX REPLACE "[ ]*#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
set(properties "LABELS [==[${gat_label}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen WORKING_DIRECTORY [==[${gat_work_dir}]==]")
set(suite "")
set(suite_added OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    set(suite_added OFF)
  elseif(line MATCHES "^  ([^ ]+)$")
    # Read the match before any other MATCHES clears it.
    set(test "${CMAKE_MATCH_1}")
    if(suite STREQUAL "" OR suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
      continue()
    endif()
    if(gat_per_test OR suite MATCHES "/")
      set(name "${suite}.${test}")
      string(APPEND script "add_test([==[${name}]==] [==[${gat_program}]==] [==[--gtest_filter=${name}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ${properties} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    elseif(NOT suite_added)
      set(name "${suite}.*")
      string(APPEND script "add_test([==[${name}]==] [==[${gat_program}]==] [==[--gtest_filter=${name}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
      set(suite_added ON)
    endif()
  endif()
endforeach()

# Written whole beside its place, then moved: a CTest stopped midway leaves no half list.
file(WRITE "${gat_tests_file}.part" "${script}")
file(RENAME "${gat_tests_file}.part" "${gat_tests_file}")
