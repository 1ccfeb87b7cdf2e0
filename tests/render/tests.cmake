list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PakManager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_load_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_spritesheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_batch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_hdassets_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_lock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdlgraph_switchkey_test.cpp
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
  ${CMAKE_CURRENT_LIST_DIR}/bitmap16_keyed_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_glcontext_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vorlix_png_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theoraplay_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soundmgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/videomgr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cspriteframe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap816_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap24_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csprite_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_art_test.cpp
)

# The batch's sort order once more, built in the standard library's debug mode, which checks the order
# std::sort is given. Only the order's own source goes in: the rest of the library is not built that way.
add_executable(batch_order_debug_test ${CMAKE_CURRENT_LIST_DIR}/batch_order_debug_test.cpp
  ${CMAKE_SOURCE_DIR}/src/render/vorlix_batch_order.cpp ${CMAKE_SOURCE_DIR}/tests/support/process_home.cpp)
target_compile_definitions(batch_order_debug_test PRIVATE _GLIBCXX_DEBUG _GLIBCXX_DEBUG_PEDANTIC)
target_include_directories(batch_order_debug_test PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(batch_order_debug_test PRIVATE ardent_options PkgConfig::SDL2)
add_test(NAME BatchOrder.DebugModeSort COMMAND batch_order_debug_test)
