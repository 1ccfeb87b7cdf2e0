ardent_unit(ARDENT_SOURCES net_1
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamObj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/storedigest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/storemessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/storepeertransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/storeplatform.cpp
)
ardent_unit(ARDENT_SOURCES net_2
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.cpp
)
ardent_unit(ARDENT_SOURCES net_3
  ${CMAKE_CURRENT_LIST_DIR}/busycursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loopback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netcompress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netgame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netmsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netsession.cpp
)
ardent_unit(ARDENT_SOURCES net_4
  ${CMAKE_CURRENT_LIST_DIR}/netmsgtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netwaitdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/peertransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turntimer.cpp
)
ardent_unit(ARDENT_SOURCES net_5
  ${CMAKE_CURRENT_LIST_DIR}/peerrights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remotesession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sk_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socketpeertransport.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/loopbackstore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/storeservice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpwindow.cpp
)
