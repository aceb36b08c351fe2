# Libraries that register themselves: succeeding, failing, and one without the entry point.
function(quantavo_self_register_fixture name)
  add_library(${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/self_register_module.cpp)
  target_compile_definitions(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/self_register)
endfunction()
quantavo_self_register_fixture(qv_selfreg_ok REGISTER_RESULT=0)
quantavo_self_register_fixture(qv_selfreg_fails REGISTER_RESULT=-2147467259)
quantavo_self_register_fixture(qv_selfreg_no_entry WITHOUT_ENTRY_POINT)

# Hands a test the paths of the fixture libraries (QV_SELFREG_OK, _FAILS, _NO_ENTRY, _DIR).
function(quantavo_use_self_register_fixtures target)
  add_dependencies(${target} qv_selfreg_ok qv_selfreg_fails qv_selfreg_no_entry)
  target_compile_definitions(${target} PRIVATE
    QV_SELFREG_OK="$<TARGET_FILE:qv_selfreg_ok>"
    QV_SELFREG_FAILS="$<TARGET_FILE:qv_selfreg_fails>"
    QV_SELFREG_NO_ENTRY="$<TARGET_FILE:qv_selfreg_no_entry>"
    QV_SELFREG_DIR="$<TARGET_FILE_DIR:qv_selfreg_ok>")
endfunction()
