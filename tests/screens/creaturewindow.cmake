list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/creatureinfo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creaturewindow_screen_test.cpp
)
