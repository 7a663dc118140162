# The local HTTPS server of tests/net/server, as a library any test folder's
# deps.cmake can include and link (bt_https_test_server).
if(NOT TARGET bt_https_test_server)
  find_package(OpenSSL REQUIRED)
  add_library(bt_https_test_server STATIC ${CMAKE_CURRENT_LIST_DIR}/https_test_server.cpp)
  target_include_directories(bt_https_test_server PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bt_https_test_server PUBLIC Threads::Threads PRIVATE OpenSSL::SSL bt_warnings)
endif()
