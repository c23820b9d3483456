# GoogleTest: Debian's prebuilt library on Linux; built from Debian's source tree
# (/usr/src/googletest) for the mingw-w64 cross-build, whose tests run under Wine.
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Optimised as the tree is: unoptimised, its archive fills with inline
  # functions, and ranlib and every test's link take seconds each.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Windows tests share one Wine prefix per build tree, made on first use.
set(PUNITAMA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix for the Windows tests")

# A unit test's own code is compiled without optimisation, in half the time;
# the code under test keeps the tree's flags, as it ships. GTEST: a GoogleTest
# program, which reads the tree's precompiled GoogleTest header.
function(punitama_unit_test target)
  cmake_parse_arguments(ARG "GTEST" "" "" ${ARGN})
  punitama_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  # One precompiled header serves only compilations with the flags it was
  # made with, so every test of a tree has the same: on Linux Qt's -fPIC and
  # libpulse's _REENTRANT (which glibc's _GNU_SOURCE already implies).
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE -fPIC)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
  endif()
  if(ARG_GTEST)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    target_precompile_headers(${target} REUSE_FROM punitama_gtest_pch)
  endif()
endfunction()

# GoogleTest's header is read once a tree, not once a test file. clang-tidy,
# which cannot read GCC's precompiled headers, never sees these files.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/gtest_pch.cpp CONTENT "")
add_library(punitama_gtest_pch OBJECT ${CMAKE_BINARY_DIR}/gtest_pch.cpp)
punitama_unit_test(punitama_gtest_pch)
target_link_libraries(punitama_gtest_pch PRIVATE GTest::gtest)
target_precompile_headers(punitama_gtest_pch PRIVATE <gtest/gtest.h>)

# A unit-test executable; under Wine it is run whole rather than discovered,
# since discovery would start Wine once per build.
function(punitama_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  punitama_unit_test(${name} GTEST)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
                         ENVIRONMENT "PUNITAMA_WINEPREFIX=${PUNITAMA_WINEPREFIX}")
  else()
    # Discovery passes one label through intact, so the layer's label it is.
    gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
