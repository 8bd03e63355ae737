# Keys, passwords and codec constants of the file formats are build
# settings: cache variables that generate one header. Changing one
# changes the format, so files written under other values no longer read.

# Key stream of encoded course text (two 8-bit values).
set(QV_TEXT_CODEC_KEY_START  "173" CACHE STRING "Course text codec: first key value (0-255)")
set(QV_TEXT_CODEC_KEY_ADDEND "89"  CACHE STRING "Course text codec: key addend (0-255)")

# Block scrambler of a course's supplemental data.
set(QV_SUPPLEMENTAL_SCRAMBLE_START   "40503" CACHE STRING "Supplemental-data scrambler: start state of each block")
set(QV_SUPPLEMENTAL_SCRAMBLE_DIVISOR "3"     CACHE STRING "Supplemental-data scrambler: index divisor")
set(QV_SUPPLEMENTAL_SCRAMBLE_STEP    "5"     CACHE STRING "Supplemental-data scrambler: state update step")
set(QV_SUPPLEMENTAL_SCRAMBLE_MOD1    "17"    CACHE STRING "Supplemental-data scrambler: state modulus")
set(QV_SUPPLEMENTAL_SCRAMBLE_MOD2    "7"     CACHE STRING "Supplemental-data scrambler: index modulus")

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/velmodata/BuildSettings.h @ONLY)
add_library(qv_buildsettings INTERFACE)
target_include_directories(qv_buildsettings INTERFACE ${CMAKE_BINARY_DIR}/generated)
