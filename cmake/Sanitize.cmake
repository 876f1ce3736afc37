# The sanitizer build (scripts/test --sanitize): AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer over every library, program and test of the tree.
#
# With clang, the same build also instruments the code for libFuzzer's coverage
# (-fsanitize=fuzzer-no-link), so the fuzz targets under tests/fuzz link against the very
# libraries the suite runs: one build serves both.

set(ZEDMAR_FUZZ OFF)
if(NOT ZEDMAR_SANITIZE)
  return()
endif()

set(zedmar_sanitizers -fsanitize=address,undefined)
# Each report stops the program (UBSAN_OPTIONS halt_on_error=1 in scripts/test); the checks
# stay recoverable so a hand run can set halt_on_error=0 and see every report of one run.
# -O1 (after the build type's -O2) keeps the build and the run short; line tables are all the
# reports need.
add_compile_options(${zedmar_sanitizers} -fno-omit-frame-pointer -O1 -g1)
add_link_options(${zedmar_sanitizers})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(ZEDMAR_FUZZ ON)
endif()
