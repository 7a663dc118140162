# The net tests' helpers for the temporary folders every run writes into.
include(${PROJECT_SOURCE_DIR}/tests/net/server/https_test_server.cmake)
set(TEST_DEPS brambleton_app brambleton_scenes bt_https_test_server engine_core engine_store)
