# Helpers of qv_add_window_tests (QvTargets.cmake), run as scripts:
#
#   cmake -D SETTINGS=<file> -D PROGRAM=<program> -P QvWindowSuites.cmake
#     after each build of a window test program: lists its tests (the
#     program lists without a display) and writes the CTest file that
#     registers one test per suite.
#
#   cmake -D CHECK=<ctest file> -D PROGRAM=<program> [-D DROP=n|-D TWICE=n]
#         -P QvWindowSuites.cmake
#     checks that the suites' filters in that file run every test of the
#     program exactly once (DROP and TWICE spoil the filters on purpose,
#     to see the check fail).
#
# The grain is the suite: under the sanitizers a process start with a
# display costs seconds, while one suite stays far below any time limit.

cmake_minimum_required(VERSION 3.25)

# Listing starts no window and leaks nothing worth reporting.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")

# qv_list_tests(<program> <out_tests> [filter]): full test names
# (Prefix/Suite.Test/N as the program names them), in listing order.
function(qv_list_tests program out_tests)
  set(arguments --gtest_list_tests)
  if(ARGC GREATER 2)
    list(APPEND arguments "--gtest_filter=${ARGV2}")
  endif()
  execute_process(COMMAND "${program}" ${arguments}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} could not list its tests (${result}):\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_tests} "${tests}" PARENT_SCOPE)
endfunction()

# The suite that a listed suite name belongs to: Prefix/Suite (value-
# parameterised) and Suite/N (typed) are Suite.
function(qv_base_suite full out_base)
  string(REGEX REPLACE "/[0-9]+$" "" base "${full}")
  string(REGEX REPLACE "^.*/" "" base "${base}")
  set(${out_base} "${base}" PARENT_SCOPE)
endfunction()

if(DEFINED CHECK)
  if(NOT EXISTS "${CHECK}")
    message(FATAL_ERROR "${CHECK} does not exist: the program was not built")
  endif()
  file(STRINGS "${CHECK}" registered REGEX "--gtest_filter=")
  set(filters "")
  foreach(line IN LISTS registered)
    if(line MATCHES "\"--gtest_filter=([^\"]*)\"")
      list(APPEND filters "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(LENGTH filters filter_count)
  if(filter_count EQUAL 0)
    message(FATAL_ERROR "${CHECK} registers no suite")
  endif()
  if(DEFINED DROP)
    list(REMOVE_AT filters ${DROP})
  endif()
  if(DEFINED TWICE)
    list(GET filters ${TWICE} twice)
    list(APPEND filters "${twice}")
  endif()

  qv_list_tests("${PROGRAM}" all_tests)
  list(LENGTH all_tests all_count)
  if(all_count EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} lists no test")
  endif()
  # How often each test runs: one counter variable per test name.
  foreach(test IN LISTS all_tests)
    string(MAKE_C_IDENTIFIER "${test}" key)
    set(runs_${key} 0)
  endforeach()
  set(failures "")
  foreach(filter IN LISTS filters)
    qv_list_tests("${PROGRAM}" selected "${filter}")
    if(NOT selected)
      list(APPEND failures "the filter ${filter} runs no test")
    endif()
    foreach(test IN LISTS selected)
      string(MAKE_C_IDENTIFIER "${test}" key)
      if(NOT DEFINED runs_${key})
        list(APPEND failures "${test} (filter ${filter}) is not in the program's listing")
        continue()
      endif()
      math(EXPR runs_${key} "${runs_${key}} + 1")
    endforeach()
  endforeach()
  foreach(test IN LISTS all_tests)
    string(MAKE_C_IDENTIFIER "${test}" key)
    if(runs_${key} EQUAL 0)
      list(APPEND failures "${test} is run by no registered suite")
    elseif(NOT runs_${key} EQUAL 1)
      list(APPEND failures "${test} is run by ${runs_${key}} registered suites")
    endif()
  endforeach()
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${PROGRAM}: the registered suites do not run every test exactly once:\n  ${text}")
  endif()
  list(LENGTH filters filter_count)
  message(STATUS "${PROGRAM}: ${filter_count} suites run each of the ${all_count} tests once")
  return()
endif()

# Writing the CTest file: SETTINGS gives NAME, RUNNER, WORKING_DIRECTORY,
# ENVIRONMENT, COST_PER_TEST and OUTPUT.
include("${SETTINGS}")
qv_list_tests("${PROGRAM}" all_tests)
set(bases "")
foreach(test IN LISTS all_tests)
  string(REGEX REPLACE "\\.[^.]*$" "" full "${test}")
  qv_base_suite("${full}" base)
  if(NOT base IN_LIST bases)
    list(APPEND bases "${base}")
    set(full_${base} "")
    set(count_${base} 0)
  endif()
  if(NOT full IN_LIST full_${base})
    list(APPEND full_${base} "${full}")
  endif()
  math(EXPR count_${base} "${count_${base}} + 1")
endforeach()

set(content "# Written after each build of ${NAME} (cmake/QvWindowSuites.cmake).\n")
foreach(base IN LISTS bases)
  list(TRANSFORM full_${base} APPEND ".*" OUTPUT_VARIABLE patterns)
  list(JOIN patterns ":" filter)
  set(test "${NAME}.${base}")
  # Suites with more tests start first, so that the long ones do not
  # finish alone at the end of a parallel run.
  math(EXPR cost "${count_${base}} * ${COST_PER_TEST}")
  string(APPEND content
    "add_test([==[${test}]==] \"${RUNNER}\" \"${PROGRAM}\" \"--gtest_filter=${filter}\")\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==] COST ${cost} LABELS window)\n")
endforeach()
# Rewritten only when it changes.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
