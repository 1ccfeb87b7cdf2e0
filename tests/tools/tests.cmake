# The tools, run as a user runs them, each case in a temporary HOME and folder of its own.
set(ARDENT_TOOL_CASE ${CMAKE_CURRENT_LIST_DIR}/tool_case.sh)
# `make run DATA=<folder>` with a folder that holds no data/ stops, and writes nothing into it.
add_test(NAME Tools.InstallRefusesAFolderWithoutData
  COMMAND sh ${ARDENT_TOOL_CASE} 1 - data $<TARGET_FILE:ardent_install> @)
# The same through the Makefile's own run recipe: the run stops at the installer, the program never starts.
add_test(NAME Tools.MakeRunStopsWhereTheInstallerRefuses
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_run_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
# Only the sample folder (--sample) gets the sample data set. The set this writes is the one the scripts
# below share: written once a run, each script copies it instead of writing its own (a write is the
# writers' whole work, a copy a fraction of a second).
set(ARDENT_SAMPLE_SET ${CMAKE_BINARY_DIR}/tools-sample-data)
add_test(NAME Tools.InstallWritesTheSampleDataSetWhenAsked
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sample_set.sh $<TARGET_FILE:ardent_install> ${ARDENT_SAMPLE_SET})
set_tests_properties(Tools.InstallWritesTheSampleDataSetWhenAsked PROPERTIES FIXTURES_SETUP ArdentSampleSet)
# The canned maps and the games started on them that the scripts below read, written by the world tool once
# a run instead of by each entry before its own checks; each entry copies what it uses into its own folder.
# The entries are listed in ARDENT_FIXTURE_GAMES_USERS.
set(ARDENT_FIXTURE_GAMES ${CMAKE_BINARY_DIR}/tools-fixture-games)
add_test(NAME Tools.FixtureGamesAreWritten
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fixture_games.sh $<TARGET_FILE:worldtool> ${ARDENT_FIXTURE_GAMES})
set_tests_properties(Tools.FixtureGamesAreWritten PROPERTIES FIXTURES_SETUP ArdentFixtureGames)
# The installer that `make run` starts with keeps a sample data set newer than itself, with a user's change.
add_test(NAME Tools.InstallKeepsACurrentSampleSet
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_again_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_install>)
set_tests_properties(Tools.InstallKeepsACurrentSampleSet PROPERTIES FIXTURES_REQUIRED ArdentSampleSet)
# The picture tools make their own data in the folder they are given, or copy a set given with --data.
add_test(NAME Tools.WindowsMakesItsDataAndSavesItsPictures
  COMMAND sh ${ARDENT_TOOL_CASE} 0 "data windows_hd.png windows_sd.png windows_after.png" -
          $<TARGET_FILE:ardent_windows> @ 800 600 2)
add_test(NAME Tools.WindowsSavesItsPicturesOnAGivenDataSet
  COMMAND sh ${ARDENT_TOOL_CASE} 0 "data/.ardent-sample-data windows_hd.png windows_sd.png windows_after.png" -
          $<TARGET_FILE:ardent_windows> --data ${ARDENT_SAMPLE_SET} @ 800 600 2)
set_tests_properties(Tools.InstallRefusesAFolderWithoutData Tools.InstallWritesTheSampleDataSetWhenAsked
  Tools.WindowsMakesItsDataAndSavesItsPictures Tools.WindowsSavesItsPicturesOnAGivenDataSet PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ARDENT_HEADLESS=1")
# The three writes of the whole set are the fixture's, the installer's over an older set and the tool's own,
# each the only check of its way in. The tool's runs after the fixture's, as the installer's does: beside
# it, at a load of about 30 on 8 cores, the fixture's write took 168 s against 77 to 87 s alone, and every
# entry that copies the set waits for the fixture.
set_tests_properties(Tools.WindowsMakesItsDataAndSavesItsPictures PROPERTIES
  DEPENDS Tools.InstallWritesTheSampleDataSetWhenAsked)

# Registers one entry per group of a script's cases, so that no entry runs the sum of them all: the groups
# are the script's functions "group_<Name>", read from the script (a group added there is run), and entry
# <prefix><Name> runs "bash <script> <arguments> <Name>". The entries' names are left in
# ARDENT_SCRIPT_GROUPS, and those of the entries that copy the canned games (a line of their group, or of
# the script outside its functions, that starts with fixture_copy or fixtures) in ARDENT_SCRIPT_GAMES_USERS.
function(ardent_add_script_groups prefix script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  # A function is read from its first line, "name() {", to a line "}" of its own, or on one line,
  # "name() { ...; }".
  file(STRINGS ${script} lines REGEX "^[A-Za-z0-9_]+\\(\\) {|^}$|^ *(fixture_copy|fixtures) ")
  set(names "")
  set(users "")
  set(group "")
  set(everyone FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^group_([A-Za-z0-9]+)\\(\\) {(.*)$")
      set(group ${CMAKE_MATCH_1})
      set(body "${CMAKE_MATCH_2}")
      add_test(NAME ${prefix}${group} COMMAND bash ${script} ${ARGN} ${group})
      list(APPEND names ${prefix}${group})
      if(body MATCHES "}$")
        if(body MATCHES "(^|;) *(fixture_copy|fixtures) ")
          list(APPEND users ${prefix}${group})
        endif()
        set(group "")
      endif()
    elseif(line MATCHES "^[A-Za-z0-9_]+\\(\\) {.*}$")
      set(group "")
    elseif(line MATCHES "^[A-Za-z0-9_]+\\(\\) {")
      set(group "-")
    elseif(line STREQUAL "}")
      set(group "")
    elseif(group STREQUAL "")
      set(everyone TRUE)
    elseif(NOT group STREQUAL "-")
      list(APPEND users ${prefix}${group})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${script} has no group_<Name> functions")
  endif()
  # A group written in another form would be left out without a word: its cases would never run.
  file(STRINGS ${script} defined REGEX "^ *(function +)?group_[A-Za-z0-9_]* *(\\(|$| )")
  list(LENGTH defined defined_count)
  list(LENGTH names names_count)
  if(NOT defined_count EQUAL names_count)
    message(FATAL_ERROR "${script} defines ${defined_count} group_ functions, of which ${names_count} were read: "
                        "write each as \"group_<Name>() {\" on its first line")
  endif()
  if(everyone)
    set(users ${names})
  endif()
  list(REMOVE_DUPLICATES users)
  set(ARDENT_SCRIPT_GROUPS ${names} PARENT_SCOPE)
  set(ARDENT_SCRIPT_GAMES_USERS ${users} PARENT_SCOPE)
endfunction()

# The world tool's commands, a group of related cases to an entry; the shown battle draws on the shared set.
ardent_add_script_groups(WorldTool. ${CMAKE_CURRENT_LIST_DIR}/worldtool_test.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:worldtool>)
set(ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
# The program run whole by its autopilot, a part of a scenario to an entry: start, logos, main menu, a new
# game played two weeks, saved, loaded, quit, in a wide window with the loading bar; the main menu in SD; a
# first day played by hand in HD and in SD. A part after a scenario's first starts from the game the part
# before it saved, which it finds in the hand-over folder.
ardent_add_script_groups(Tools.EndToEnd ${CMAKE_CURRENT_LIST_DIR}/endtoend_test.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_install> $<TARGET_FILE:ardentfall> $<TARGET_FILE:worldtool>
  ${CMAKE_BINARY_DIR}/tools-endtoend-parts $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures)
set(ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The map tool: a saved game opened from the main menu three times, scripted, pictured and dumped.
add_test(NAME Tools.AdvMapOpensASavedGameFromTheMainMenu
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/advmap_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_advmap>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.AdvMapOpensASavedGameFromTheMainMenu)
# The save window run from the map by the map tool: a typed name with a dot saved under its first part.
add_test(NAME Tools.AdvMapSavesUnderTheTypedName
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/advmap_save_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_advmap>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.AdvMapSavesUnderTheTypedName)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.AdvMapSavesUnderTheTypedName)
# A walk captured by the map tool and applied by the world tool to the same save, as another machine would.
add_test(NAME Tools.NetCaptureReplaysAWalkOnAnotherMachine
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/netcapture_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_advmap>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.NetCaptureReplaysAWalkOnAnotherMachine)
# The screens tool: a town screen opened, pictured and dumped at two widths, the same screen reached from
# the map's town list, and the world tool's building catalogue of the town; a width, or the map's way in,
# to an entry.
ardent_add_script_groups(Tools.ScreensOpensATownScreen ${CMAKE_CURRENT_LIST_DIR}/screens_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's creature window: a kind and an army slot opened on a new game's first turn; each to
# an entry.
ardent_add_script_groups(Tools.ScreensOpensTheCreatureWindow ${CMAKE_CURRENT_LIST_DIR}/screens_creature_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's hero screen and level-up window: opened on a new game's first turn, the level-up
# window closed by the script with its choice reported, pictured at two widths against references; a
# window at a width, or the level-up window's refused openers, to an entry.
ardent_add_script_groups(Tools.ScreensOpensTheHero ${CMAKE_CURRENT_LIST_DIR}/screens_hero_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/hero)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's trade screen: a refused move and a move, a held artifact given, the control arrow,
# pictured at two widths against references; a few windows of a width (one program start) or the refusals
# to an entry.
ardent_add_script_groups(Tools.ScreensTrade ${CMAKE_CURRENT_LIST_DIR}/screens_trade_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/trade)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's recruitment and castle window: the first town's first dwelling and its castle; a
# window, or the refused openers, to an entry.
ardent_add_script_groups(Tools.ScreensOpensRecruitmentAndTheCastle ${CMAKE_CURRENT_LIST_DIR}/screens_recruit_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The build menu, the buy-building dialog and the mage guild through the screens tool, and the world
# tool's menu and buy rule on the same town; a width's windows to an entry.
ardent_add_script_groups(Tools.ScreensOpensTheTownsConstructionWindows
  ${CMAKE_CURRENT_LIST_DIR}/townwindows_tool_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens>
  $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
  ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's altar, skeleton transformer and hill fort on a new game's first hero, each closed by
# Escape with the hero dumped as it left him; the world tool's hill fort and altar rules; the windows at
# each width, and the rules with the refused openers, an entry each.
ardent_add_script_groups(Tools.ScreensOpensTheAltarWindows ${CMAKE_CURRENT_LIST_DIR}/screens_altar_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The thieves guild, the tavern, the blacksmith and the shipyard through the screens tool, and the world
# tool's rankings and hire on the same game; the rankings, and a width's windows (one program start), to an
# entry.
ardent_add_script_groups(Tools.ScreensOpensTheTownsShops ${CMAKE_CURRENT_LIST_DIR}/townshops_tool_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The marketplace through the screens tool: a deal at a trading post and a town's marketplace.
add_test(NAME Tools.ScreensOpensTheMarketplace
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/market_tool_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.ScreensOpensTheMarketplace)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.ScreensOpensTheMarketplace)
# The quick views and the quest log opened by the screens tool, a pop-up kind to an entry.
ardent_add_script_groups(Tools.QuickViews ${CMAKE_CURRENT_LIST_DIR}/quickviews_tool_test.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The view-world screen and the puzzle map through the tools, pictured at two widths against references;
# the rules, and the windows at each width, an entry each.
ardent_add_script_groups(Tools.ViewWorldAndPuzzle ${CMAKE_CURRENT_LIST_DIR}/viewworld_tool_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/viewworld)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The screens tool's town screen stack moves, garrison and join windows: the refused last stack's status,
# the armies after the moves, and a refusal.
add_test(NAME Tools.ScreensMovesStacksInTownGarrisonAndJoin
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screens_garrison_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.ScreensMovesStacksInTownGarrisonAndJoin)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.ScreensMovesStacksInTownGarrisonAndJoin)
# The town screen's building presses by the building's place on the screen, and the town gate of the town
# portal, through the screens tool; the world tool's gate destinations.
add_test(NAME Tools.ScreensPressesTheTownsBuildings
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screens_townpress_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens>
          $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_FIXTURE_GAMES_USERS Tools.ScreensPressesTheTownsBuildings)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.ScreensPressesTheTownsBuildings)
# The kingdom overview through the screens tool: both pages at two widths, the paging keys, a town's
# portrait that the map opens and a hero's portrait that opens the hero screen; a few windows of a width
# (one program start) to an entry.
ardent_add_script_groups(Tools.ScreensOpensTheKingdomOverview ${CMAKE_CURRENT_LIST_DIR}/screens_kingdom_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/kingdom)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The HD road played on a real X display through SDL's own input (Xvfb, xdotool), its pictures looked at
# and kept in Testing/Temporary/pictures/real-display beside the tests' log; skipped, with a line that says
# why, where no X server can start.
add_test(NAME Tools.RealDisplayRoad
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xdisplay_run.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_install>
          $<TARGET_FILE:ardentfall> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/real-display)
set_tests_properties(Tools.RealDisplayRoad PROPERTIES SKIP_RETURN_CODE 77)
# The town part of the kingdom run on the real display the same way: the town entered from the town list,
# the marketplace built and used, the game saved and its dump read by the world tool.
add_test(NAME Tools.RealDisplayKingdom
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xdisplay_run.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_install>
          $<TARGET_FILE:ardentfall> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/real-display-kingdom 1280x720 kingdom
          $<TARGET_FILE:worldtool>)
set_tests_properties(Tools.RealDisplayKingdom PROPERTIES SKIP_RETURN_CODE 77)
# The front end's windows (main menu, game type, the scenario list) at 800 and 1066 wide against their
# references; a few windows to an entry.
ardent_add_script_groups(Tools.FrontEndPictures ${CMAKE_CURRENT_LIST_DIR}/frontend_pictures.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
  ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/frontend)
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The high-score tables from the main menu, the system options and the scenario information on the map,
# and the win path's score screen, name dialog and table, at 800 and 1066 wide, SD and HD; a group of
# windows to an entry.
ardent_add_script_groups(Tools.ScoresAndOptionsPictures ${CMAKE_CURRENT_LIST_DIR}/scores_pictures.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>
  $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
  ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/scores)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The multiplayer window, its hot-seat dialog and its hosting dialog at 800 and 1066 wide, SD and HD, and a
# hot-seat game started from the window with two named people; the window, each dialog an entry.
ardent_add_script_groups(Tools.MultiplayerPictures ${CMAKE_CURRENT_LIST_DIR}/multiplayer_pictures.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:ardent_store> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/multiplayer)
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The set-up's pop-ups held up by the right button over the scenario information and the selection screen,
# at 800 and 1066 wide, SD and HD, against their references; a few pop-ups to an entry.
ardent_add_script_groups(Tools.SetupPopupsPictures ${CMAKE_CURRENT_LIST_DIR}/setup_popups_pictures.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>
  $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
  ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/popups)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The lobby's chat panel of a hosted game with a line said, at 800 and 1066 wide, SD and HD.
add_test(NAME Tools.ChatPanelPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/chat_panel_pictures.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_frontend>
          $<TARGET_FILE:ardent_store> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/chatpanel)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.ChatPanelPicturesMatchTheirReferences)
# A locked network game from both sides, two copies through the store service: the guest's password prompt
# and refusal, and both lobbies' list and options pages, the host at 800 wide in SD, the guest at 1066 in HD.
add_test(NAME Tools.NetLobbyPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/net_lobby_pictures.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_frontend>
          $<TARGET_FILE:ardent_store> $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/netlobby)
list(APPEND ARDENT_SAMPLE_SET_USERS Tools.NetLobbyPicturesMatchTheirReferences)
# The selection screen's load list and the save screen opened from the map, against their references; the
# load lists, and the save screens of a width, to an entry.
ardent_add_script_groups(Tools.SelectionPictures ${CMAKE_CURRENT_LIST_DIR}/selection_pictures.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>
  $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
  ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/selection)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The advanced options page of one person and of two hot-seat people at 800 and 1066 wide, SD and HD,
# against their references; the hot-seat game begun from its rows; the world tool's hero walk. One person's
# pages, two people's, and the game begun, to an entry.
ardent_add_script_groups(Tools.SetupPagePictures ${CMAKE_CURRENT_LIST_DIR}/setuppage_pictures.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/setuppage)
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The sample set's campaigns: the world tool reads Good1, the program chooses it, briefs its first
# scenario, narrates and begins it, and plays Good1 to its score screen and back to the choice; the choice,
# the briefing and the narration at 800 and 1066 wide, SD and HD, against their references; a width and one
# of SD and HD to an entry, and the play through to another.
ardent_add_script_groups(Tools.Campaign ${CMAKE_CURRENT_LIST_DIR}/campaign_run_test.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_frontend> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/campaign)
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
# The orderly exit taken from inside the map's and a battle's modal boxes.
add_test(NAME Tools.QuitFromAModalBoxExitsCleanly
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/modalexit_test.sh ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_install>
          $<TARGET_FILE:ardentfall> $<TARGET_FILE:worldtool>)
list(APPEND ARDENT_SAMPLE_SET_USERS WorldTool.ShownBattle WorldTool.ShownBattleInput WorldTool.ShownBattleSpellbook
  WorldTool.Paths Tools.AdvMapOpensASavedGameFromTheMainMenu Tools.RealDisplayRoad
  Tools.RealDisplayKingdom
  Tools.NetCaptureReplaysAWalkOnAnotherMachine Tools.WindowsSavesItsPicturesOnAGivenDataSet
  Tools.QuitFromAModalBoxExitsCleanly)
# The screens tool's network waits and game transfer, each while it waits on the stand-in for the other
# machine, pictured at two widths against references; a wait to an entry.
ardent_add_script_groups(Tools.ScreensNetworkWait ${CMAKE_CURRENT_LIST_DIR}/screens_netwait_test.sh
  ${ARDENT_SAMPLE_SET} $<TARGET_FILE:ardent_screens> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_pictures>
  ${CMAKE_SOURCE_DIR}/tests/pictures ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/netwait)
list(APPEND ARDENT_FIXTURE_GAMES_USERS ${ARDENT_SCRIPT_GAMES_USERS})
list(APPEND ARDENT_SAMPLE_SET_USERS ${ARDENT_SCRIPT_GROUPS})
set_tests_properties(${ARDENT_SAMPLE_SET_USERS} PROPERTIES FIXTURES_REQUIRED ArdentSampleSet)
set_tests_properties(${ARDENT_SAMPLE_SET_USERS} PROPERTIES TIMEOUT 900)
set_property(TEST ${ARDENT_FIXTURE_GAMES_USERS} APPEND PROPERTY FIXTURES_REQUIRED ArdentFixtureGames)
set_property(TEST ${ARDENT_FIXTURE_GAMES_USERS} APPEND PROPERTY ENVIRONMENT
  "ARDENT_FIXTURE_GAMES=${ARDENT_FIXTURE_GAMES}")

# The parts of one scenario, in their order: each is a fixture of the next, so that ctest runs them one
# after another, and `ctest -R` of a later part runs the earlier ones first.
function(ardent_chain_tests)
  set(previous "")
  foreach(test IN LISTS ARGN)
    if(previous)
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${previous})
    endif()
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_SETUP ${test})
    set(previous ${test})
  endforeach()
endfunction()
ardent_chain_tests(Tools.EndToEndGameFirstLaunch Tools.EndToEndGameDay5 Tools.EndToEndGameDay7
  Tools.EndToEndGameDay9 Tools.EndToEndGameDay10 Tools.EndToEndGameDay12 Tools.EndToEndGameDay15
  Tools.EndToEndGameLoaded)
foreach(window HD SD)
  ardent_chain_tests(Tools.EndToEndKingdom${window}Town Tools.EndToEndKingdom${window}Walk
    Tools.EndToEndKingdom${window}Loaded Tools.EndToEndKingdom${window}Book Tools.EndToEndKingdom${window}Days
    Tools.EndToEndKingdom${window}Field Tools.EndToEndKingdom${window}Siege Tools.EndToEndKingdom${window}Week)
  ardent_chain_tests(Tools.EndToEndAmberfield${window}Chest Tools.EndToEndAmberfield${window}Battle
    Tools.EndToEndAmberfield${window}Days Tools.EndToEndAmberfield${window}Loaded)
endforeach()
# The front end, the computer player and the network played whole, a part of a scenario to an entry: a
# hot-seat week against two computer kingdoms, two copies of the program in a network game over the
# loopback, a computer-only game to its winner. A part after a scenario's first starts from what the part
# before it handed over.
ardent_add_script_groups(Tools.EndToEnd04 ${CMAKE_CURRENT_LIST_DIR}/endtoend_piece04.sh ${ARDENT_SAMPLE_SET}
  $<TARGET_FILE:ardent_install> $<TARGET_FILE:ardentfall> $<TARGET_FILE:worldtool> $<TARGET_FILE:ardent_store>
  ${CMAKE_BINARY_DIR}/tools-endtoend04-parts $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures)
set_tests_properties(${ARDENT_SCRIPT_GROUPS} PROPERTIES FIXTURES_REQUIRED ArdentSampleSet TIMEOUT 900)
# Each half of each run of the week a part of its own, a window's two runs side by side (each half after the
# half before it in its run), and the checks that want the same bytes of both after both.
foreach(window HD SD)
  set(week Tools.EndToEnd04HotSeatWeek${window})
  ardent_chain_tests(${week} ${week}End)
  ardent_chain_tests(${week}Again ${week}AgainEnd)
  set_property(TEST ${week}Checks APPEND PROPERTY FIXTURES_REQUIRED ${week}End ${week}AgainEnd)
endforeach()
ardent_chain_tests(Tools.EndToEnd04NetworkLobby Tools.EndToEnd04NetworkPlay Tools.EndToEnd04NetworkDrop)
# The window tests that take the pictures below start the program on the sample data set: they copy the
# one the fixture writes, as the test program's own entries do, instead of writing a set of their own (a
# write took 130 s of CPU on a loaded machine, beside one entry's own few seconds).
set(ARDENT_PICTURE_TESTS_ENVIRONMENT
  "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ARDENT_HEADLESS=1;ARDENT_SAMPLE_SET=${ARDENT_SAMPLE_SET}")
# The recruitment and castle windows' pictures (800 and 1066 wide) against their references, a width to an
# entry.
foreach(width 800 1066)
  add_test(NAME Tools.RecruitAndCastlePicturesMatchTheirReferencesAt${width}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/recruit_pictures.sh $<TARGET_FILE:ardent_tests>
            $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
            ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/recruit ${width})
  set_tests_properties(Tools.RecruitAndCastlePicturesMatchTheirReferencesAt${width} PROPERTIES
    ENVIRONMENT "${ARDENT_PICTURE_TESTS_ENVIRONMENT}" FIXTURES_REQUIRED ArdentSampleSet)
endforeach()
# The town screen's target frames and the garrison and join windows' pictures (800 and 1066 wide) against
# their references.
add_test(NAME Tools.TownCommandPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/towncommands_pictures.sh $<TARGET_FILE:ardent_tests>
          $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/towncommands)
set_tests_properties(Tools.TownCommandPicturesMatchTheirReferences PROPERTIES
  ENVIRONMENT "${ARDENT_PICTURE_TESTS_ENVIRONMENT}" FIXTURES_REQUIRED ArdentSampleSet)
# The construction cross-fade half-way and the town gate with ten towns (800 and 1066 wide) against their
# references.
add_test(NAME Tools.BuildingPressPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/buildingpress_pictures.sh $<TARGET_FILE:ardent_tests>
          $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/buildingpress)
set_tests_properties(Tools.BuildingPressPicturesMatchTheirReferences PROPERTIES
  ENVIRONMENT "${ARDENT_PICTURE_TESTS_ENVIRONMENT}" FIXTURES_REQUIRED ArdentSampleSet)
# The altar's, the transformer's, the university's and the hill fort's pictures (800 and 1066 wide)
# against their references.
add_test(NAME Tools.AltarWindowPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/altar_pictures.sh $<TARGET_FILE:ardent_tests>
          $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/altar)
set_tests_properties(Tools.AltarWindowPicturesMatchTheirReferences PROPERTIES
  ENVIRONMENT "${ARDENT_PICTURE_TESTS_ENVIRONMENT}" FIXTURES_REQUIRED ArdentSampleSet)
# The marketplace's five windows (800 and 1066 wide) against their references.
add_test(NAME Tools.MarketWindowPicturesMatchTheirReferences
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/market_pictures.sh $<TARGET_FILE:ardent_tests>
          $<TARGET_FILE:ardent_pictures> ${CMAKE_SOURCE_DIR}/tests/pictures
          ${CMAKE_BINARY_DIR}/Testing/Temporary/pictures/market)
set_tests_properties(Tools.MarketWindowPicturesMatchTheirReferences PROPERTIES
  ENVIRONMENT "${ARDENT_PICTURE_TESTS_ENVIRONMENT}" FIXTURES_REQUIRED ArdentSampleSet)
# Three machines of a network game, each a process with its own HOME over the loopback: set up by hosting
# and joining, a departed turn owner rolled back by the seat before it, a player put out told.
add_test(NAME Tools.NetworkGameSetUpDropAndElimination
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/netgame_test.sh $<TARGET_FILE:worldtool>)
# The stand-in store service.
add_test(NAME Tools.StoreServiceSelfTestAndLoopbackOnly
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/store_service_test.sh $<TARGET_FILE:ardent_store> $<TARGET_FILE:worldtool>)

