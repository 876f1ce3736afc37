# Build helpers shared by every library, program and test of the tree.

set(ZEDMAR_SOURCE_ROOT ${CMAKE_SOURCE_DIR})

function(zedmar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch)
  if(ZEDMAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers: the standard library and the Qt modules a target uses. Libraries that use
# the same Qt modules share one precompiled header, built once by a small host target of that
# module set: one per library would cost a few hundred megabytes and a compile each.
function(zedmar_pch target)
  set(modules ${ARGN})
  list(SORT modules)
  string(REPLACE ";" "_" key "pch_${modules}")
  set(host zedmar_${key})
  if(NOT TARGET ${host})
    set(headers <string> <vector> <map> <memory> <optional> <functional> <stdexcept> <QtCore>)
    set(qtlibs Qt6::Core)
    foreach(mod ${modules})
      list(APPEND headers <Qt${mod}>)
      list(APPEND qtlibs Qt6::${mod})
    endforeach()
    add_library(${host} OBJECT ${ZEDMAR_SOURCE_ROOT}/cmake/PchHost.cpp)
    target_link_libraries(${host} PRIVATE ${qtlibs})
    zedmar_warnings(${host})
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# zedmar_add_library(name SOURCES ... [DEPS ...] [QT Widgets Sql ...])
# A static library whose headers are included as "<folder below src>/<Unit>.h".
function(zedmar_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;QT" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${ZEDMAR_SOURCE_ROOT}/src)
  set(qtlibs Qt6::Core)
  foreach(mod ${A_QT})
    list(APPEND qtlibs Qt6::${mod})
  endforeach()
  target_link_libraries(${name} PUBLIC ${qtlibs} ${A_DEPS})
  zedmar_warnings(${name})
  zedmar_pch(${name} ${A_QT})
endfunction()

# zedmar_add_test(name SOURCES ... [LIBS ...] [DATABASE] [GUI])
# One test program per area. DATABASE: the program needs the MariaDB instance that the
# test run starts (fixture zedmar_db); it finds it through ZEDMAR_TEST_DB_* variables.
# GUI: forms run offscreen (the program is labelled "forms").
function(zedmar_add_test name)
  cmake_parse_arguments(A "DATABASE;GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock zedmar_test_main)
  target_include_directories(${name} PRIVATE ${ZEDMAR_SOURCE_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  zedmar_warnings(${name})
  target_precompile_headers(${name} REUSE_FROM zedmar_test_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(env "ZEDMAR_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}"
          "ZEDMAR_SOURCE_ROOT=${ZEDMAR_SOURCE_ROOT}"
          "ZEDMAR_TEST_WORK=${CMAKE_BINARY_DIR}/testwork/${name}"
          "ZEDMAR_HOME=${CMAKE_BINARY_DIR}/testwork/${name}/home"
          "ZEDMAR_SEGREDOS=arquivo"
          "QT_QPA_PLATFORM=offscreen")
  # The same folders fixed at build time, for a test program started by hand from any folder
  # (tests/support/TestPaths.cpp applies them where the environment lacks them).
  add_library(${name}_paths OBJECT ${ZEDMAR_SOURCE_ROOT}/tests/support/TestPaths.cpp)
  target_compile_definitions(${name}_paths PRIVATE
    ZEDMAR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZEDMAR_SOURCE_ROOT_DIR="${ZEDMAR_SOURCE_ROOT}"
    ZEDMAR_TEST_WORK_DIR="${CMAKE_BINARY_DIR}/testwork/${name}")
  set_target_properties(${name}_paths PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  zedmar_warnings(${name}_paths)
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:${name}_paths>)
  if(TARGET zedmar_test_forms)
    target_link_libraries(${name} PRIVATE zedmar_test_forms)
  endif()
  if(A_DATABASE)
    list(APPEND env "ZEDMAR_TEST_DB_DIR=${CMAKE_BINARY_DIR}/testdb")
    target_compile_definitions(${name}_paths PRIVATE ZEDMAR_TEST_DB_DIR_PATH="${CMAKE_BINARY_DIR}/testdb")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED zedmar_db)
    target_link_libraries(${name} PRIVATE zedmar_test_db)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 900)
  endif()
  # Under the sanitizers a program runs two to four times slower.
  if(ZEDMAR_SANITIZE)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${A_TIMEOUT})
  # The programs that drive forms carry the label "forms"; the others make the target
  # zedmar_tests_without_forms (scripts/test --no-forms builds and runs only those).
  if(A_GUI)
    set_property(TEST ${name} APPEND PROPERTY LABELS forms)
  else()
    set_property(GLOBAL APPEND PROPERTY ZEDMAR_TESTS_WITHOUT_FORMS ${name})
  endif()
endfunction()

# zedmar_add_benchmark(name SOURCES ... [LIBS ...]): built, not run by ctest.
function(zedmar_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${ZEDMAR_SOURCE_ROOT}/tests)
  zedmar_warnings(${name})
endfunction()

# Adds every listed subdirectory that has a CMakeLists.txt (areas appear as they are built).
# ZEDMAR_AREAS (cache, e.g. "platform/core;platform/data") limits the build to those areas,
# so one area can be built while another is half-written in the same tree.
set(ZEDMAR_AREAS "" CACHE STRING "Areas to configure (empty: all)")
function(zedmar_add_areas)
  foreach(dir ${ARGN})
    if(ZEDMAR_AREAS AND NOT dir IN_LIST ZEDMAR_AREAS)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
