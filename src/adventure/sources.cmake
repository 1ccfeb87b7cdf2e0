list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/advhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_standin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searcharray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchplan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest.cpp
)
