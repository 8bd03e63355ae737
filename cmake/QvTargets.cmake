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
#   A GoogleTest program for windows; it runs under its own Xvfb display
#   with a window manager, as a user's desktop has one.
set(QV_WINDOW_TEST_RUNNER xvfb-run -a -s "-screen 0 1280x1024x24"
  ${CMAKE_SOURCE_DIR}/tests/support/with_window_manager.sh)
function(qv_add_window_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE qv_guitestmain ${A_LINKS})
  add_test(NAME ${name}
    COMMAND ${QV_WINDOW_TEST_RUNNER} $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  # The window programs are the longest tests: started first, they do not
  # leave one core working alone at the end of a parallel run.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};GDK_BACKEND=x11"
    COST 100)
endfunction()
