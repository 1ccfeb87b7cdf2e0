list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PakManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundmgr_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lodfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourcemanager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sndarchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textresource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_namesets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_gl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_shader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_texture.cpp
)
