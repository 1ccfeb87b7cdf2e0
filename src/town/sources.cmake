list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/townhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/townmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rankings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildingname.cpp
)
