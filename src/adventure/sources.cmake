list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/advhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adventuremapwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/radar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourcedisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searcharray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchplan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest.cpp
)
