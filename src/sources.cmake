# Every folder lists its own sources; nothing is globbed. A folder's files are compiled several to a unit
# (ardent_unit, cmake/units.cmake): a new file joins a unit none of whose files has a helper, constant or
# static of the same name, or is listed outside the units and compiled alone.
foreach(dir base platform shell render game adventure combat screens town ai frontend net)
  include(${CMAKE_CURRENT_LIST_DIR}/${dir}/sources.cmake)
endforeach()
