list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adventurewindow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searcharray_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchplan_test.cpp
)
