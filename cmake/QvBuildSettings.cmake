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

# Passwords of the saved-document format (15 characters each): the
# preamble, and the header and body of format version "00001.00".
set(QV_Q2D_PREAMBLE_PASSWORD "HW5LYE2JKU4SGAV" CACHE STRING "Saved documents: preamble password")
set(QV_Q2D_HEADER_PASSWORD_V1 "GJ3WXP5SD8QCUM2" CACHE STRING "Saved documents: header password of version 00001.00")
set(QV_Q2D_BODY_PASSWORD_V1   "TQ4ZKW7HD2LXE9A" CACHE STRING "Saved documents: body password of version 00001.00")

# Handheld export: the record scrambler's key (a 16-bit start value and
# the update key = key * multiplier + position + addend, modulo 2^16) and
# the 32-bit multiplier of the masked layout.
set(QV_QVD_SCRAMBLE_START      "27197"      CACHE STRING "Handheld export: scrambler start key (0-65535)")
set(QV_QVD_SCRAMBLE_MULTIPLIER "75"         CACHE STRING "Handheld export: scrambler key multiplier (0-65535)")
set(QV_QVD_SCRAMBLE_ADDEND     "13849"      CACHE STRING "Handheld export: scrambler key addend (0-65535)")
set(QV_QVD_MASK_MULTIPLIER     "2654435761" CACHE STRING "Handheld export: masked layout multiplier (32 bits)")

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/velmodata/BuildSettings.h @ONLY)
add_library(qv_buildsettings INTERFACE)
target_include_directories(qv_buildsettings INTERFACE ${CMAKE_BINARY_DIR}/generated)
