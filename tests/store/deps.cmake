# SQLite directly too: the tests build damaged and foreign-shaped files by hand.
set(TEST_DEPS engine_store engine_platform engine_core SQLite::SQLite3)

# The tests run this as separate processes (several at once, or as another user) on one file.
add_executable(store_writer ${CMAKE_CURRENT_LIST_DIR}/writer/store_writer.cpp)
target_link_libraries(store_writer PRIVATE engine_store bt_warnings)
# test_store is made once this file returns; name the writer to it then.
cmake_language(DEFER CALL target_compile_definitions test_store PRIVATE
               "BT_STORE_WRITER=\"$<TARGET_FILE:store_writer>\"")
cmake_language(DEFER CALL add_dependencies test_store store_writer)
