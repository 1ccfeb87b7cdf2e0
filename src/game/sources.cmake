list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/army.cpp
  ${CMAKE_CURRENT_LIST_DIR}/artifact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creaturebank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owned_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tableloaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablerows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texttables.cpp
)
