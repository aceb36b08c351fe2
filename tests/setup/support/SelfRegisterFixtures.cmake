# SPDX-License-Identifier: LicenseRef-Quantavo
# Libraries that register themselves: succeeding, failing, without the entry point, crashing
# when loaded or when called, and one whose call never returns.
function(quantavo_self_register_fixture name)
  add_library(${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/self_register_module.cpp)
  target_compile_definitions(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/self_register)
endfunction()
quantavo_self_register_fixture(qv_selfreg_ok REGISTER_RESULT=0)
quantavo_self_register_fixture(qv_selfreg_fails REGISTER_RESULT=-2147467259)
quantavo_self_register_fixture(qv_selfreg_no_entry WITHOUT_ENTRY_POINT)
quantavo_self_register_fixture(qv_selfreg_crash_load CRASH_IN_CONSTRUCTOR)
quantavo_self_register_fixture(qv_selfreg_crash_register CRASH_IN_REGISTER)
quantavo_self_register_fixture(qv_selfreg_hangs HANG_IN_REGISTER)

# Hands a test the paths of the fixture libraries (QV_SELFREG_OK, _FAILS, _NO_ENTRY,
# _CRASH_LOAD, _CRASH_REGISTER, _HANGS, _DIR) and of the program that registers them.
function(quantavo_use_self_register_fixtures target)
  add_dependencies(${target} qv_selfreg_ok qv_selfreg_fails qv_selfreg_no_entry qv_selfreg_crash_load
    qv_selfreg_crash_register qv_selfreg_hangs quantset)
  target_compile_definitions(${target} PRIVATE
    QV_SELFREG_CRASH_LOAD="$<TARGET_FILE:qv_selfreg_crash_load>"
    QV_SELFREG_CRASH_REGISTER="$<TARGET_FILE:qv_selfreg_crash_register>"
    QV_SELFREG_HANGS="$<TARGET_FILE:qv_selfreg_hangs>"
    QV_SELFREG_REGISTRAR="$<TARGET_FILE:quantset>"
    QV_SELFREG_OK="$<TARGET_FILE:qv_selfreg_ok>"
    QV_SELFREG_FAILS="$<TARGET_FILE:qv_selfreg_fails>"
    QV_SELFREG_NO_ENTRY="$<TARGET_FILE:qv_selfreg_no_entry>"
    QV_SELFREG_DIR="$<TARGET_FILE_DIR:qv_selfreg_ok>")
endfunction()
