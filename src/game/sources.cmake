ardent_unit(ARDENT_SOURCES game_1
  ${CMAKE_CURRENT_LIST_DIR}/advhooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/army.cpp
  ${CMAKE_CURRENT_LIST_DIR}/artifact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battleresult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaign_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtintables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creature.cpp
)
ardent_unit(ARDENT_SOURCES game_2
  ${CMAKE_CURRENT_LIST_DIR}/campaign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creaturebank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/herotables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapbody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapcell.cpp
)
ardent_unit(ARDENT_SOURCES game_3
  ${CMAKE_CURRENT_LIST_DIR}/hero_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapobjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapstamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owned_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
)
ardent_unit(ARDENT_SOURCES game_4
  ${CMAKE_CURRENT_LIST_DIR}/record_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_redo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rumours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_save.cpp
)
ardent_unit(ARDENT_SOURCES game_5
  ${CMAKE_CURRENT_LIST_DIR}/spell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tableloaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tablerows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/teleport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texttables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delta.cpp
)
ardent_unit(ARDENT_SOURCES game_6
  ${CMAKE_CURRENT_LIST_DIR}/gamepaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gametransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfermsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamehooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_artifacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_experience.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_morale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_movement.cpp
)
ardent_unit(ARDENT_SOURCES game_7
  ${CMAKE_CURRENT_LIST_DIR}/hero_skills.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hero_spells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/town_buildings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/elimination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fogofwar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ownermsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ownership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_driver.cpp
)
ardent_unit(ARDENT_SOURCES game_8
  ${CMAKE_CURRENT_LIST_DIR}/replay_producers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/victory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/victory_conditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/victorymsg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/income.cpp
  ${CMAKE_CURRENT_LIST_DIR}/neutraltowns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newday.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newweek.cpp
)
ardent_unit(ARDENT_SOURCES game_9
  ${CMAKE_CURRENT_LIST_DIR}/standin_turns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turnpresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapinit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapsprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maptemplatesprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newgame.cpp
)
ardent_unit(ARDENT_SOURCES game_10
  ${CMAKE_CURRENT_LIST_DIR}/randompicks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tavern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_rebuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/savegame_write.cpp
)
