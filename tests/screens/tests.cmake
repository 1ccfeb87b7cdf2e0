list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/herotexts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quickwindows_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quickwindows_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/heroscreen_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotrade_screen_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kingdomoverview_screen_test.cpp
)
