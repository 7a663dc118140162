include(${PROJECT_SOURCE_DIR}/tests/net/server/https_test_server.cmake)
# stb_image_write makes the pictures the feed points at.
if(NOT TARGET PkgConfig::BT_NET_TEST_STB)
  pkg_check_modules(BT_NET_TEST_STB REQUIRED IMPORTED_TARGET stb)
endif()
# The app library for the scenario conditions; the views tests build game and scene parts themselves.
set(TEST_DEPS brambleton_app brambleton_scenes brambleton_game engine_core engine_net engine_platform engine_webtexture engine_ui
    bt_https_test_server PkgConfig::BT_NET_TEST_STB)
