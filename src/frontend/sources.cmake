list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/frontenddump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontendhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontmenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariolist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariosetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariotexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selectionwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignbrief.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creditsshow.cpp
)
