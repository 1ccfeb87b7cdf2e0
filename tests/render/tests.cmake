list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PakManager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_load_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_spritesheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/lodfile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourcemanager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textresource_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_geometry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_shader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_texture_test.cpp
)
