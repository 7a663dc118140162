include(${CMAKE_CURRENT_LIST_DIR}/server/https_test_server.cmake)
# stb_image_write makes the PNG and JPEG files the server hands out.
if(NOT TARGET PkgConfig::BT_NET_TEST_STB)
  pkg_check_modules(BT_NET_TEST_STB REQUIRED IMPORTED_TARGET stb)
endif()
# engine_webtexture for the adapter from a request to a texture.
set(TEST_DEPS engine_net engine_core engine_render engine_webtexture bt_https_test_server PkgConfig::BT_NET_TEST_STB)
