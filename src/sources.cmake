# Every folder lists its own sources; nothing is globbed.
foreach(dir base platform shell render game adventure combat screens town ai frontend net)
  include(${CMAKE_CURRENT_LIST_DIR}/${dir}/sources.cmake)
endforeach()
