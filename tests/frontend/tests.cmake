list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scenariosetup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariolist_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametype_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selectionscreen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lobby_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setuprows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optionspage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selectionsave_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaign_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/credits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/systemoptions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenarioinfo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setuppopups_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatpanel_test.cpp
)
