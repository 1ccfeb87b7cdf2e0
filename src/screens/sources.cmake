ardent_unit(ARDENT_SOURCES screens_1
  ${CMAKE_CURRENT_LIST_DIR}/heroscreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewworld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quickwindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splitdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/armyboxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/questlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotradenet.cpp
)
ardent_unit(ARDENT_SOURCES screens_2
  ${CMAKE_CURRENT_LIST_DIR}/puzzlemap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creatureinfo.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/herotrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heroscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levelup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kingdomoverview.cpp
)
