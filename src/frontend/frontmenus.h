// The front end as the main driver reaches it: the new-game and load-game menus with their game-type
// window and selection, the credits, the intro and end-of-game videos and the campaign choice. The high
// scores and the win screen are frontend/highscorewindow.h.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/highscorewindow.h"
#include "frontend/campaignshows.h"  // the intro, lost-game and campaign videos the driver plays
#include "shell/herowindow.h"

// The kind of network session the player may host or join: 1 a new game, 0 a loaded game.
extern uint8_t gSessionIsNewGame;
// The game being prepared is a campaign scenario.
extern uint8_t gCampaignMode;
// The tutorial's own map (a scenario file of the maps folder).
constexpr const char* TUTORIAL_MAP_NAME = "tutorial.tut";

// New Game: the game-type window until a game is prepared (true) or Back (false): a single scenario from
// the selection, a campaign, the tutorial's own map; multiplayer tells that it is not ready yet.
bool NewGameMenu();
// Load Game: the game-type window until a saved game is loaded (true) or Back (false). A saved game
// named by RequestSavedGameLoad is loaded at once, without the windows.
bool LoadGameMenu();
// The selection in new-game mode; on its choice the scenario starts. False for Cancel, or when the chosen
// scenario does not start (the player is told why).
bool SelectScenarioToStart();
// The selection in load mode; on its choice the saved game is loaded. False for Cancel or a failed load.
bool SelectSavedGameToLoad();
// The multiplayer window for a new or a saved game: true when it closed with a game of several people
// (hot seat with its people counted and named, or a connected network session), false (one person at this
// machine again) for Cancel.
bool OpenMultiplayerWindow(bool newGame);
// Starts the scenario the game set-up names: the game state reset, the people seated, the map read;
// false, with the map's name and the reason shown, when it does not start.
bool StartChosenScenario();
// Loads the saved game (a file of the user's games folder) and seats its people here, in hot seat when
// there are several; false, with the reason shown, when it does not load.
bool LoadChosenSave(const std::string& name);
// Names the saved game (a file of the user's games folder) that the next Load Game loads, and has the main
// menu, when it is up, close with Load Game at its next pass. False, with a message, while no main menu is
// up. Installed as the autopilot's "load" by the main menu.
bool RequestSavedGameLoad(const std::string& name);

// The credits scrolling over the main menu's backdrop (frontend/creditsshow.h).
void ShowCredits();


// Campaigns (frontend/campaignmenu.cpp): the choice and the briefing until a scenario begins (1) or the
// choice is left (0, the window manager's result 30721).
int CampaignMenu(int fromMainMenu);
// The briefing of the next campaign scenario; its window-manager result (30721 Cancel: nothing prepared).
int32_t RunCampaignBrief();
// The save between two campaign scenarios: the save dialog from outside the adventure map.
void OfferCampaignSave();
// The current campaign scenario's map written again as "campaign.tmp" (frontend/campaignfile.h).
bool ReadCampaignFile();
