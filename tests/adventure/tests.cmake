list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/adventurewindow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advinput_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ambient_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heroanim_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heromove_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapclick_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapclick_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollovertext_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searcharray_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchplan_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visitrecords_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visitobject_test.cpp
)
