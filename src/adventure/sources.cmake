ardent_unit(ARDENT_SOURCES adventure_1
  ${CMAKE_CURRENT_LIST_DIR}/adventuremapwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advchat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advdig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advnet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_ambient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_scroll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advoptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ambientsounds.cpp
)
ardent_unit(ARDENT_SOURCES adventure_2
  ${CMAKE_CURRENT_LIST_DIR}/advmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bottomview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapclick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapplaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapview_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objecttexts.cpp
)
ardent_unit(ARDENT_SOURCES adventure_3
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_select.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pathdisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/radar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resourcedisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rollovertext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savedialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsearchqueue.cpp
)
ardent_unit(ARDENT_SOURCES adventure_4
  ${CMAKE_CURRENT_LIST_DIR}/advmgr_turn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visitrecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visitobject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advspells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/advspellpopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bonusobjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dwellingvisits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battlerecords.cpp
)
ardent_unit(ARDENT_SOURCES adventure_5
  ${CMAKE_CURRENT_LIST_DIR}/heroanim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/travelobjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monstervisits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meetings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objectinfo.cpp
)
ardent_unit(ARDENT_SOURCES adventure_6
  ${CMAKE_CURRENT_LIST_DIR}/mapbattle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quickviews.cpp
)
list(APPEND ARDENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/heromove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapevents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searcharray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/searchplan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/treasureobjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/artifactobjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellobjects.cpp
)
