# The fuzzing build: every library gets the coverage hooks libFuzzer
# steers by and both sanitizers; a sanitizer report ends the run, so every
# finding is a crash the fuzzer keeps. Only the fuzz targets link the
# fuzzer's own main.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QV_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); the fuzz targets use libFuzzer.")
endif()
set(QV_FUZZ_SANITIZERS "address,undefined")
# -O1 with line tables only, as fuzzing builds are made: the sanitizers'
# reports keep their lines, and the build costs CI half the time.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -DNDEBUG")
add_compile_options(-fsanitize=fuzzer-no-link,${QV_FUZZ_SANITIZERS} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=${QV_FUZZ_SANITIZERS})
