list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.cpp
)
