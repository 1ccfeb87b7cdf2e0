add_executable(ardent_install ${CMAKE_CURRENT_LIST_DIR}/ardent_install.cpp)
target_link_libraries(ardent_install PRIVATE ardent_support)

add_executable(ardent_screenshot ${CMAKE_CURRENT_LIST_DIR}/ardent_screenshot.cpp)
target_link_libraries(ardent_screenshot PRIVATE ardent_support)

add_executable(ardent_widgets ${CMAKE_CURRENT_LIST_DIR}/ardent_widgets.cpp)
target_link_libraries(ardent_widgets PRIVATE ardent_support)

add_executable(ardent_windows ${CMAKE_CURRENT_LIST_DIR}/ardent_windows.cpp)
target_link_libraries(ardent_windows PRIVATE ardent_support)

add_executable(worldtool ${CMAKE_CURRENT_LIST_DIR}/worldtool.cpp ${CMAKE_CURRENT_LIST_DIR}/worldtool_campaign.cpp
               ${CMAKE_CURRENT_LIST_DIR}/worldtool_scores.cpp ${CMAKE_CURRENT_LIST_DIR}/worldtool_invite.cpp
               ${CMAKE_CURRENT_LIST_DIR}/worldtool_setuprows.cpp
               ${CMAKE_CURRENT_LIST_DIR}/worldtool_netframe.cpp)
target_link_libraries(worldtool PRIVATE ardent_support)

add_executable(ardent_dialogs ${CMAKE_CURRENT_LIST_DIR}/ardent_dialogs.cpp)
target_link_libraries(ardent_dialogs PRIVATE ardent_support)

add_executable(ardent_advmap ${CMAKE_CURRENT_LIST_DIR}/ardent_advmap.cpp ${CMAKE_CURRENT_LIST_DIR}/tool_run.cpp)
target_link_libraries(ardent_advmap PRIVATE ardent_support)

add_executable(ardent_frontend ${CMAKE_CURRENT_LIST_DIR}/ardent_frontend.cpp ${CMAKE_CURRENT_LIST_DIR}/tool_run.cpp)
target_link_libraries(ardent_frontend PRIVATE ardent_support)

add_executable(ardent_pictures ${CMAKE_CURRENT_LIST_DIR}/ardent_pictures.cpp)
target_link_libraries(ardent_pictures PRIVATE ardent_support)

# The screens tool: one file of openers for each family of windows (tools/screens_openers.h).
set(ARDENT_SCREENS_OPENERS
  ${CMAKE_CURRENT_LIST_DIR}/screens_town.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_townpress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_creature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_quick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_hero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_trade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_altar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_recruit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_hall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_shops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_viewworld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_garrison.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_kingdom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_market.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_netwait.cpp
)
add_executable(ardent_screens ${CMAKE_CURRENT_LIST_DIR}/ardent_screens.cpp ${CMAKE_CURRENT_LIST_DIR}/tool_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_openers.cpp ${ARDENT_SCREENS_OPENERS})
target_link_libraries(ardent_screens PRIVATE ardent_support)

add_executable(ardent_store ${CMAKE_CURRENT_LIST_DIR}/ardent_store.cpp)
target_link_libraries(ardent_store PRIVATE ardent_support)

ardent_link_at_fixed_address(ardent_install ardent_screenshot ardent_widgets ardent_windows worldtool ardent_dialogs
  ardent_advmap ardent_frontend ardent_pictures ardent_screens ardent_store)
