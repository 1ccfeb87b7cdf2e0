ardent_unit(ARDENT_SOURCES frontend_1
  ${CMAKE_CURRENT_LIST_DIR}/frontenddump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontendhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/highscorewindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontmenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariolist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariosetup.cpp
)
ardent_unit(ARDENT_SOURCES frontend_2
  ${CMAKE_CURRENT_LIST_DIR}/systemoptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenariotexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selectionwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignmenu.cpp
)
ardent_unit(ARDENT_SOURCES frontend_3
  ${CMAKE_CURRENT_LIST_DIR}/scenarioinfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lobby.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creditsshow.cpp
)
ardent_unit(ARDENT_SOURCES frontend_4
  ${CMAKE_CURRENT_LIST_DIR}/lobbyscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignshows.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/optionspage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setuprows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaignbrief.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herodlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setuppopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatpanel.cpp
)
