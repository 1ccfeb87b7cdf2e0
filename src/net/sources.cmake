list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/busycursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chatlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loopback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netcompress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netmsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netmsgtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netwaitdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/peerrights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remotesession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turntimer.cpp
)
