list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PakManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundmgr_linux.cpp
)
