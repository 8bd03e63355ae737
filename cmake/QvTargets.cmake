# qv_add_library(NAME INCLUDE_ROOT <dir> SOURCES ... LINKS ...)
#   One shared library per deliverable. Headers are included as
#   "<folder>/<Header>.h" relative to INCLUDE_ROOT. Installed beside the
#   program.
function(qv_add_library name)
  cmake_parse_arguments(A "" "INCLUDE_ROOT" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${A_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION ${QV_INSTALL_APP_DIR})
endfunction()

# qv_add_logic_tests(NAME SOURCES ... LINKS ...)
#   A GoogleTest program that runs without a display (wx initialised as
#   a console application by the shared test main). Each case is a CTest
#   test of its own, unless QV_TEST_PER_PROGRAM asks for one test per
#   program (the sanitizer builds of CI, where every process start costs
#   the sanitizers' set-up and leak check).
option(QV_TEST_PER_PROGRAM "One CTest test per test program instead of one per case" OFF)
function(qv_add_logic_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qv_testmain ${A_LINKS})
  if(QV_TEST_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    return()
  endif()
  # Test names without the parameter's bytes: every parameterised case is
  # named by its suite's name generator, so names are stable and readable.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qv_add_window_tests(NAME SOURCES ... LINKS ...)
#   A GoogleTest program for windows. Each of its suites is a CTest test
#   of its own (in every build: a process start with a display costs
#   seconds under the sanitizers, and one suite stays far below any time
#   limit, where a whole program did not), run on an X display of its own
#   with a window manager, as a user's desktop has one
#   (tests/support/with_display.sh). The suites are known only once the
#   program is built: it lists them after each build (without a display),
#   and NAME.all_tests_once checks that the registered suites run each
#   test exactly once.
set(QV_WINDOW_TEST_RUNNER ${CMAKE_SOURCE_DIR}/tests/support/with_display.sh)
set(QV_WINDOW_SUITES_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/QvWindowSuites.cmake)
function(qv_add_window_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qv_guitestmain ${A_LINKS})

  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(settings_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suite_settings.cmake)
  # The window suites are the longest tests: a cost per test starts them
  # before the programs without windows, the biggest suites first.
  file(WRITE ${settings_file}
    "set(NAME [==[${name}]==])\n"
    "set(RUNNER [==[${QV_WINDOW_TEST_RUNNER}]==])\n"
    "set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_SOURCE_DIR}]==])\n"
    "set(ENVIRONMENT [==[QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};GDK_BACKEND=x11]==])\n"
    "set(COST_PER_TEST 10)\n"
    "set(OUTPUT [==[${suites_file}]==])\n")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D SETTINGS=${settings_file} -D PROGRAM=$<TARGET_FILE:${name}>
            -P ${QV_WINDOW_SUITES_SCRIPT}
    BYPRODUCTS ${suites_file}
    COMMENT "Listing the suites of ${name}"
    VERBATIM)

  # Before the first build there is nothing to list: a test that says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${suites_file}]==])\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})

  add_test(NAME ${name}.all_tests_once
    COMMAND ${CMAKE_COMMAND} -D CHECK=${suites_file} -D PROGRAM=$<TARGET_FILE:${name}>
            -P ${QV_WINDOW_SUITES_SCRIPT})
endfunction()
