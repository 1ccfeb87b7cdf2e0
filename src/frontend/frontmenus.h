// The front end as the main driver reaches it: the new-game and load-game menus, the high scores, the
// credits, the intro and end-of-game videos, the win screen and the campaign choice. These are the least
// forms the driver's menu loop needs while the front end's own screens (scenario selection, game type,
// campaigns, score entry) are not built: a new game starts on the first scenario of the maps folders that
// the player can play, a load takes the newest saved game, the high scores and the credits show the tables'
// texts in a plain window, and no campaign can be chosen.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/herowindow.h"

class button;
class textWidget;

// Before a new game (the front end's hook of ResetGameState): reads the header of the scenario named in
// the set-up and fills the set-up from it: a random town among each present player's allowed towns, no
// handicap, the first gHumanPlayerCount human-capable players as the human seats, the others computers,
// absent players 255 (town -1), and the random starting bonus for everyone.
void PrepareScenarioSetup();
// New Game: prepares a new game (the game state reset, the map read, the first human player current);
// true when one was prepared.
bool NewGameMenu();
// Load Game: loads a saved game into the game state (the one named by RequestSavedGameLoad when one is
// pending, else the newest) and seats its people at this machine, in hot seat when there are several;
// true when one was loaded.
bool LoadGameMenu();
// Names the saved game (a file of the user's games folder) that the next Load Game loads, and has the main
// menu, when it is up, close with Load Game at its next pass. False, with a message, while no main menu is
// up. Installed as the autopilot's "load" by the main menu.
bool RequestSavedGameLoad(const std::string& name);
// The map file the least New Game menu starts on: the first, by name, of the scenario files (".z8m") of
// the maps folders whose header reads and can be played; "" when there is none.
std::string FindFirstPlayableScenario();
// The newest saved game (".gm1" to ".gm8") of the user's games folder; "" when there is none.
std::string FindNewestSavedGame();

// A plain 800 x 600 window centred on the screen: a title, a text and an OK button that closes it with
// 30722 (or Escape or Return), over a plain ground that hides whatever screen it opens on.
class TFrontEndTextWindow : public heroWindow {
 public:
  TFrontEndTextWindow(const std::string& title, const std::string& text);
  ~TFrontEndTextWindow() override;
  int DrawWidgets(bool update, int lowId, int highId) override;

  std::string title;
  std::string text;
  textWidget* titleLabel = nullptr;
  textWidget* textLabel = nullptr;
  button* okButton = nullptr;
};

// The high scores: the scenario table's default rows.
class THighScoreWindow : public TFrontEndTextWindow {
 public:
  THighScoreWindow();
};
int HighScoreHandler(EventMessage& msg);
// The high scores as the driver shows them, from the main menu and after a game that qualifies: the
// leather side areas drawn and pushed with the whole screen, then the window run modally.
void RunHighScores();
// The credits: the credits table's lines, until the window is left.
void ShowCredits();

// Plays a catalogue video inside the intro frame at ((enlarged width - 800) / 2 + 80, 187) until it ends or
// Escape or a mouse button ends it.
void PlayIntroVideo(int kind);
// The defeat video full-window, then a fade out.
void PlayEndGameVideo();
// The win screen (single scenario 1, campaign 0): a message with the scenario's or campaign's result.
void ShowWinScenarioScreen(int singleScenario);

// Campaigns: no campaign can be chosen yet. CampaignMenu answers 0 (its window-manager result is Cancel,
// 30721); the video plays nothing; the campaign file is not read (false).
int CampaignMenu(int fromMainMenu);
// The brief of the next campaign scenario; its window-manager result (30721 Cancel: nothing prepared).
int32_t RunCampaignBrief();
void PlayCampaignVideo(int interlude);
// The save between two campaign scenarios: the save dialog from outside the adventure map.
void OfferCampaignSave();
bool ReadCampaignFile();
