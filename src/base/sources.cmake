ardent_unit(ARDENT_SOURCES base_1
  ${CMAKE_CURRENT_LIST_DIR}/byte_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gz_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_compare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_rewrite.cpp
)
ardent_unit(ARDENT_SOURCES base_2
  ${CMAKE_CURRENT_LIST_DIR}/filenames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startupphases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracked_buffers.cpp
)
