list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dialoghooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inputmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kblinux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loadtexttables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mousemgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shellhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_alloc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmgr.cpp
)
