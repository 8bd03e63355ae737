# cmake -DQV_PACKAGE=NAME -DQV_INTO=FOLDER -DQV_FILE=PATH -P QvDebianPackageFile.cmake
# Unpacks the Debian package NAME (the version apt would install) into
# FOLDER, for a file of it that minimal images leave out of /usr/share/doc
# (dpkg's path-exclude). A test that needs PATH fails, naming this step,
# when the package cannot be had; the build goes on.
foreach(var QV_PACKAGE QV_INTO QV_FILE)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(download "${QV_INTO}.download")
file(REMOVE_RECURSE "${download}")
file(MAKE_DIRECTORY "${download}")
execute_process(COMMAND apt-get download "${QV_PACKAGE}" WORKING_DIRECTORY "${download}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${download}/${QV_PACKAGE}_*.deb")
# Images often come without package lists; root (CI) fetches them once.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT debs AND uid STREQUAL "0")
  execute_process(COMMAND apt-get update -qq RESULT_VARIABLE update_status OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND apt-get download "${QV_PACKAGE}" WORKING_DIRECTORY "${download}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB debs "${download}/${QV_PACKAGE}_*.deb")
endif()
if(NOT status EQUAL 0 OR NOT debs)
  message(WARNING "error: cannot download the Debian package ${QV_PACKAGE} (apt-get download: ${output}); "
    "the tests that read ${QV_FILE} will fail")
  file(REMOVE_RECURSE "${download}")
  return()
endif()
list(GET debs 0 deb)
execute_process(COMMAND dpkg-deb -x "${deb}" "${QV_INTO}" RESULT_VARIABLE status ERROR_VARIABLE output)
file(REMOVE_RECURSE "${download}")
if(NOT status EQUAL 0 OR NOT EXISTS "${QV_FILE}")
  message(WARNING "error: ${deb} does not unpack to ${QV_FILE} (${output}); the tests that read it will fail")
endif()
