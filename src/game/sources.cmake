list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/army.cpp
  ${CMAKE_CURRENT_LIST_DIR}/artifact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creaturebank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owned_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tableloaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablerows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texttables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_save.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/delta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamepaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfermsg.cpp
)
