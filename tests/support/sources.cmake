list(APPEND ARDENT_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lod_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dds_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pak_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hd_text_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_hd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_maps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snd_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_home.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_table_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_demo.cpp
)
if(ARDENT_TESTS)
  list(APPEND ARDENT_SUPPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_fixture.cpp)
  list(APPEND ARDENT_SUPPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/map_test_fixture.cpp)
endif()
