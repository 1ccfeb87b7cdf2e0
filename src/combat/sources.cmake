list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/battleresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlestack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatfield.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combathex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obstacles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resistance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbookwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spelleffects.cpp
)
