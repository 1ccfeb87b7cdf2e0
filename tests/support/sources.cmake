list(APPEND ARDENT_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dds_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pak_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_home.cpp
)
if(ARDENT_TESTS)
  list(APPEND ARDENT_SUPPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_fixture.cpp)
endif()
