list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aisplit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aisimbattle_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellvalue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aibattlehooks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiturn_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiturn_screen_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aitactics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/airetreat_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellcaster_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aivaluation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiartifactvalue_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aikingdom_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiarmy_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiskills_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aihire_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aivisits_test.cpp
)
