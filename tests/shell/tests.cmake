list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eventtimer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herowindow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_stress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inputmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preferences_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_demo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr_fade_test.cpp
)
