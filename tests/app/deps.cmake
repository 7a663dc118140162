# The net tests' helpers for the temporary folders every run writes into.
include(${PROJECT_SOURCE_DIR}/tests/net/server/https_test_server.cmake)
# Xlib reads the game's window's class and icon as a dock does; SDL's virtual pads
# play through the input the host feeds.
find_package(X11 REQUIRED)
set(TEST_DEPS brambleton_app brambleton_scenes brambleton_game mobile_ads bt_https_test_server engine_core engine_store
    engine_platform engine_render engine_input X11::X11)
# The shared-save tests run the game itself, two copies at once on one save.
cmake_language(DEFER CALL target_compile_definitions test_app PRIVATE
               "BT_BRAMBLETON=\"$<TARGET_FILE:brambleton>\"")
cmake_language(DEFER CALL add_dependencies test_app brambleton)
