list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rankings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildingname_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/armystrip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townscreen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recruit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recruit_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townwindows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/towncommands_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/altar_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/altar_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townshops_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/market_test.cpp
)
