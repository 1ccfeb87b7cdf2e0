ardent_unit(ARDENT_SUPPORT_SOURCES support_1
  ${CMAKE_CURRENT_LIST_DIR}/at_once.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_boxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_message_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_counter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battle_input_script.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_2
  ${CMAKE_CURRENT_LIST_DIR}/battle_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battle_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/battle_setups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combat_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spell_battle_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/general_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_checks.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_3
  ${CMAKE_CURRENT_LIST_DIR}/gl_driver_preload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spells_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_spellbook_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_town_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_net_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_campaigns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_multiplayer_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_scores_art.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_4
  ${CMAKE_CURRENT_LIST_DIR}/sample_town_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_altar_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_battle_help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spellbook_demo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rule_tables_guard.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_5
  ${CMAKE_CURRENT_LIST_DIR}/sample_market_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/newgame_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_creatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lod_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/map_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grass_game.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_6
  ${CMAKE_CURRENT_LIST_DIR}/sample_town_gate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_selection_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dds_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pak_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_home.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_writer.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_7
  ${CMAKE_CURRENT_LIST_DIR}/sample_options_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_town_shops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_battle_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_games.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_faults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hd_text_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_8
  ${CMAKE_CURRENT_LIST_DIR}/sample_shell_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_hd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_battle_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/campaign_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_map_sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_input.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_9
  ${CMAKE_CURRENT_LIST_DIR}/shell_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_rule_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_managers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snd_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_rows.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_10
  ${CMAKE_CURRENT_LIST_DIR}/sample_adventure_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_home.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_table_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_demo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/target_pixels.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_11
  ${CMAKE_CURRENT_LIST_DIR}/sample_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_demo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wav_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ogg_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mp3_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_peer_link.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_12
  ${CMAKE_CURRENT_LIST_DIR}/dialog_demo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap8_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/def_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_bitmaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_quickview_art.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_13
  ${CMAKE_CURRENT_LIST_DIR}/sample_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_trade_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_viewworld_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_screen_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_town_commands.cpp
)
ardent_unit(ARDENT_SUPPORT_SOURCES support_14
  ${CMAKE_CURRENT_LIST_DIR}/sample_creature_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_heroscreen_art.cpp
)
list(APPEND ARDENT_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sample_maps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_recruit_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_overview.cpp
)
if(ARDENT_TESTS)
  ardent_unit(ARDENT_SUPPORT_SOURCES support_15
    ${CMAKE_CURRENT_LIST_DIR}/graphics_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_mixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_watchdog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/global_watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_test_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_cells.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saved_game_test.cpp
  )
  ardent_unit(ARDENT_SUPPORT_SOURCES support_16
    ${CMAKE_CURRENT_LIST_DIR}/widget_art.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widget_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/turn_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/adventure_screen_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/battle_screen_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/town_screen_fixture.cpp
  )
endif()
