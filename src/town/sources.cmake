list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/townhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townbuildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/towntables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/armystrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rankings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildingname.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recruit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recruitquick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/castlewindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townpopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hallwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buybuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mageguild.cpp
)
