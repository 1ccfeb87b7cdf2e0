list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aimove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aistrength.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aihooks.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aimapstats.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aisearch.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aicombat.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aibattle.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aiartifacts.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aiartifactvalue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aivaluation.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aisplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aisimbattle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellvalue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aibattlehooks.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aicombatview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidanger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aitactics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiturn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidestinations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aimoves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/airetreat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aispellcaster.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aikingdom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aidefence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiarmy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiskills.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aihire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aivisits.cpp
)
