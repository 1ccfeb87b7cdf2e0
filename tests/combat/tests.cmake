list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/battledamage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleheroes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlemove_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlenet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlesearch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlestack_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleturn_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatbuffers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combathex_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resistance_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siegewalls_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbook_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbookwindow_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spelleffects_test.cpp
)
