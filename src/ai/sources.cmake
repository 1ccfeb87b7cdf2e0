ardent_unit(ARDENT_SOURCES ai_1
  ${CMAKE_CURRENT_LIST_DIR}/aimove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aistrength.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aihooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aimapstats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aisearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aicombat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aibattle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiartifacts.cpp
)
ardent_unit(ARDENT_SOURCES ai_2
  ${CMAKE_CURRENT_LIST_DIR}/aiartifactvalue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aisplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aisimbattle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellvalue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aibattlehooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aicombatview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidanger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aitactics.cpp
)
ardent_unit(ARDENT_SOURCES ai_3
  ${CMAKE_CURRENT_LIST_DIR}/aivaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aimoves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/airetreat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellcaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidefence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiskills.cpp
)
ardent_unit(ARDENT_SOURCES ai_4
  ${CMAKE_CURRENT_LIST_DIR}/aiturn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidestinations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aivisits.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aikingdom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiarmy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aihire.cpp
)
