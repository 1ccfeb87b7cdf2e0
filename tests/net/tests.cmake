list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/chatlog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpwindow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netgame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netmsg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netplay_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netlayer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netwait_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netwaitscreen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storeservices_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferdlg_test.cpp
)
