ardent_unit(ARDENT_SOURCES town_1
  ${CMAKE_CURRENT_LIST_DIR}/townhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/towncommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/garrisonwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townplaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townbuildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/towntables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/armystrip.cpp
)
ardent_unit(ARDENT_SOURCES town_2
  ${CMAKE_CURRENT_LIST_DIR}/townscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rankings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildingname.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildingpress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/towngate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recruit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townpopups.cpp
)
ardent_unit(ARDENT_SOURCES town_3
  ${CMAKE_CURRENT_LIST_DIR}/recruitquick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/castlewindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townwidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hillfort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/altarhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/market.cpp
  ${CMAKE_CURRENT_LIST_DIR}/marketwindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markethooks.cpp
)
ardent_unit(ARDENT_SOURCES town_4
  ${CMAKE_CURRENT_LIST_DIR}/hallwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeletons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thievesguild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/marketgoods.cpp
)
ardent_unit(ARDENT_SOURCES town_5
  ${CMAKE_CURRENT_LIST_DIR}/buybuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/university.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tavern.cpp
)
ardent_unit(ARDENT_SOURCES town_6
  ${CMAKE_CURRENT_LIST_DIR}/altar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townshops.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mageguild.cpp
)
