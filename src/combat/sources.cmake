ardent_unit(ARDENT_SOURCES combat_1
  ${CMAKE_CURRENT_LIST_DIR}/battleaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleanim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlebeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battledamage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battledraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleheroes.cpp
)
ardent_unit(ARDENT_SOURCES combat_2
  ${CMAKE_CURRENT_LIST_DIR}/battleattack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlefield.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlegrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleidle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleinput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlemove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlenet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlereact.cpp
)
ardent_unit(ARDENT_SOURCES combat_3
  ${CMAKE_CURRENT_LIST_DIR}/battlesearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlestack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlevalue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleturn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/castspell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatfield.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combathex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatoptions.cpp
)
ardent_unit(ARDENT_SOURCES combat_4
  ${CMAKE_CURRENT_LIST_DIR}/combatchat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatpanels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatstatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fieldspells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obstacles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resistance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siege.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siegedraw.cpp
)
ardent_unit(ARDENT_SOURCES combat_5
  ${CMAKE_CURRENT_LIST_DIR}/combatmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combatresults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siegelines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/siegewalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbookwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spelltarget.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/combatwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spelleffects.cpp
)
