# The tools, run as a user runs them, each case in a temporary HOME and folder of its own.
set(ARDENT_TOOL_CASE ${CMAKE_CURRENT_LIST_DIR}/tool_case.sh)
# `make run DATA=<folder>` with a folder that holds no data/ stops, and writes nothing into it.
add_test(NAME Tools.InstallRefusesAFolderWithoutData
  COMMAND sh ${ARDENT_TOOL_CASE} 1 - data $<TARGET_FILE:ardent_install> @)
# The same through the Makefile's own run recipe: the run stops at the installer, the program never starts.
add_test(NAME Tools.MakeRunStopsWhereTheInstallerRefuses
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_run_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
# Only the sample folder (--sample) gets the sample data set.
add_test(NAME Tools.InstallWritesTheSampleDataSetWhenAsked
  COMMAND sh ${ARDENT_TOOL_CASE} 0 data/.ardent-sample-data - $<TARGET_FILE:ardent_install> --sample @)
# The picture tools make their own data in the folder they are given.
add_test(NAME Tools.WindowsMakesItsDataAndSavesItsPictures
  COMMAND sh ${ARDENT_TOOL_CASE} 0 "data windows_hd.png windows_sd.png windows_after.png" -
          $<TARGET_FILE:ardent_windows> @ 800 600 2)
set_tests_properties(Tools.InstallRefusesAFolderWithoutData Tools.InstallWritesTheSampleDataSetWhenAsked
  Tools.WindowsMakesItsDataAndSavesItsPictures PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ARDENT_HEADLESS=1")
add_test(NAME WorldTool.Commands COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/worldtool_test.sh $<TARGET_FILE:worldtool>)
# The program run whole by its autopilot: start, logos, main menu, a new game played two weeks, saved, loaded,
# quit; its pictures in HD, in SD, in a wide window and of the loading bar.
add_test(NAME Tools.EndToEndGame
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/endtoend_test.sh $<TARGET_FILE:ardent_install> $<TARGET_FILE:ardentfall>
          $<TARGET_FILE:worldtool>)
set_tests_properties(Tools.EndToEndGame PROPERTIES TIMEOUT 1500)
# The map tool: a saved game opened from the main menu three times, scripted, pictured and dumped.
add_test(NAME Tools.AdvMapOpensASavedGameFromTheMainMenu
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/advmap_test.sh $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>)
set_tests_properties(Tools.AdvMapOpensASavedGameFromTheMainMenu PROPERTIES TIMEOUT 900)
# A walk captured by the map tool and applied by the world tool to the same save, as another machine would.
add_test(NAME Tools.NetCaptureReplaysAWalkOnAnotherMachine
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/netcapture_test.sh $<TARGET_FILE:ardent_advmap> $<TARGET_FILE:worldtool>)
set_tests_properties(Tools.NetCaptureReplaysAWalkOnAnotherMachine PROPERTIES TIMEOUT 900)
