list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/army_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaign_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/artifact_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creature_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creaturebank_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_save_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapbody_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maptemplatesprites_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapcell_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapobjects_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsave_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapstamp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coveringlist_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_redo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_load_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tableloaders_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texttables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_save_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/delta_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametransfer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfermsg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_skills_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_spells_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_buildings_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fogofwar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ownership_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_producers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/victory_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/victorymsg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/randompicks_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tavern_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mapinit_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mapsetup_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/newgame_test.cpp
)
list(APPEND ARDENT_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/income_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/neutraltowns_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newweek_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turn_test.cpp
)
