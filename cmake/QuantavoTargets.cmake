# SPDX-License-Identifier: LicenseRef-Quantavo
# Warnings on for our own code only.
function(quantavo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# quantavo_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included from the tree root ("converter/engine/Catalogue.h").
function(quantavo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  quantavo_warnings(${name})
endfunction()

# quantavo_qt_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]): the same, with moc.
function(quantavo_qt_library name)
  quantavo_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# quantavo_test(name SOURCES ... LIBS ... [QT] [TIMEOUT seconds])
# QT: the test main creates a QApplication on the offscreen platform.
function(quantavo_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE quantavo_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quantavo_test_support GTest::gtest GTest::gmock)
  quantavo_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A module a program loads on first use finds every symbol it needs when it is linked, not when
# a user first opens what it holds. Clang's sanitizers keep their runtime in the program, so a
# module of a sanitized clang build leaves those symbols to the program and is not checked.
function(quantavo_module_links_whole target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    return()
  endif()
  target_link_options(${target} PRIVATE LINKER:--no-undefined)
endfunction()
