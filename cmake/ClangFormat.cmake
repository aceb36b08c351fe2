# SPDX-License-Identifier: LicenseRef-Quantavo
# `cmake --build build --target format` lays out every tracked C++ source as .clang-format says.
find_program(QUANTAVO_CLANG_FORMAT NAMES clang-format clang-format-14)
if(QUANTAVO_CLANG_FORMAT)
  add_custom_target(format
    COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${QUANTAVO_CLANG_FORMAT}
            ${PROJECT_SOURCE_DIR}/scripts/check-format --fix
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the tracked C++ sources"
    VERBATIM USES_TERMINAL)
endif()
