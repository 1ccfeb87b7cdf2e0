ardent_unit(ARDENT_SOURCES render_1
  ${CMAKE_CURRENT_LIST_DIR}/PakManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imageprefetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texeltexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderhooks.cpp
)
ardent_unit(ARDENT_SOURCES render_2
  ${CMAKE_CURRENT_LIST_DIR}/basemanager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundmgr_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lodfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playerpalette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourcemanager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample.cpp
)
ardent_unit(ARDENT_SOURCES render_3
  ${CMAKE_CURRENT_LIST_DIR}/sndarchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textresource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_namesets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_gl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_shader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_spritesheet.cpp
)
ardent_unit(ARDENT_SOURCES render_4
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_hdassets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_batch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_batch_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_keyed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_glcontext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theoraplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_theoraplayer.cpp
)
ardent_unit(ARDENT_SOURCES render_5
  ${CMAKE_CURRENT_LIST_DIR}/videomgr_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmaphd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap24.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap816.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cspriteframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cspriteframe_sd.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/coloureffect.cpp
)
