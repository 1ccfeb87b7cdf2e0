list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PakManager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock_test.cpp
)
