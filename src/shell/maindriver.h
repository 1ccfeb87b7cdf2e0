// The main driver: GameMain, the game's outer loop on the main thread. It loads the shared palettes, fonts
// and sounds, plays the logo sequence and the intro, and then loops over the main menu: each pass shows the
// backdrop and runs the main menu (or takes a choice an earlier screen left pending) and dispatches on the
// choice: the new-game and load-game menus, the high scores, the credits, quitting, or a game run. A game
// run puts the adventure manager into the manager chain and runs the chain until the game ends or is left,
// then shows the outcome and returns to the menu. GameMain never returns: leaving always goes through the
// orderly exit (shell/kb.h).
//
// IdleTick is the background work of every wait loop's pass (the cursor, the palette cycling of the
// adventure map's water, lava and rivers, the music); ResetNewGameSettings resets the new-game choices.
//
// Game thread only. The driver's globals below are read and written by the front end and the game
// subsystems as noted.
#pragma once

#include <cstdint>

class Bitmap16Bit;
class CSprite;

// --- Menu choices --------------------------------------------------------------------------------------

enum : int32_t {
  MENU_CHOICE_NONE = -1,
  MENU_CHOICE_NEW_GAME = 101,
  MENU_CHOICE_LOAD_GAME = 102,
  MENU_CHOICE_HIGH_SCORES = 103,
  MENU_CHOICE_CREDITS = 104,
  MENU_CHOICE_QUIT = 105,
  MENU_CHOICE_RUN_GAME = 106,       // pending only: run the game already in the game state
  MENU_CHOICE_START_PREPARED = 107,  // set up the prepared new game with the loading screen, then run it
  MENU_CHOICE_MAIN_MENU = 108,       // show the main menu (as none)
};

// The game's result after a game run (gGameResult, game/victory.h): lost, won, or a campaign scenario
// skipped because it was already done.
enum : int32_t { GAME_RESULT_LOST = 0, GAME_RESULT_WON = 1, GAME_RESULT_SKIPPED = 2 };

// The choice the driver takes instead of showing the main menu (-1 none); reset to -1 when taken and by
// ResetNewGameSettings.
extern int32_t gPendingMenuChoice;
// Set when a new game (not a loaded one) starts its game run: the run then plays the new-day sample and
// fires the first day's events.
extern int32_t gNewGameFlag;
// The finished game entered a high-score table (EnterHighScore sets it; the driver clears it and shows the
// high-score window).
extern int32_t gHighScoreEntered;
// Set while the main menu window is up.
extern int32_t gMainMenuUp;

// The main menu's backdrop "credits.pcx": made on the first menu pass, deleted when a game run starts and
// by the orderly exit.
extern Bitmap16Bit* mainBack;

// The name a new game is saved under by default: general text 12 (or "NEW GAME" in Russian) + ".gm1".
constexpr int DEFAULT_SAVE_NAME_SIZE = 64;
extern char gDefaultSaveName[DEFAULT_SAVE_NAME_SIZE];
// The days played of the last finished game, written with general text 116.
constexpr int DAYS_PLAYED_TEXT_SIZE = 128;
extern char gDaysPlayedText[DAYS_PLAYED_TEXT_SIZE];

// The text colour and alignment of the logo notice and the loading screen's text: colour 1, centred both
// ways (render/font.h).
constexpr int32_t NOTICE_TEXT_COLOUR = 1;
constexpr int32_t NOTICE_TEXT_ALIGNMENT = 5;

// --- Idle tick -------------------------------------------------------------------------------------------

// How fast the palettes cycle: 0 on the adventure map, 2 in the view-world screen, the battle's value in a
// battle; 1 and 3 cycle every 110 ms, the others every 200 ms.
extern int32_t gPaletteCyclePace;
// The palette-cycling switch (1 at start); the adventure map turns it off around an object's removal fade
// and while it frees a waiting hero, and restores it.
extern uint8_t gPaletteCyclingOn;
constexpr uint32_t PALETTE_CYCLE_FAST_MS = 110;
constexpr uint32_t PALETTE_CYCLE_SLOW_MS = 200;
constexpr uint32_t IDLE_SLOW_WORK_MS = 60;

// The map sprites the idle tick cycles: their indexes in the adventure manager's map sprite table.
enum : int {
  CYCLED_LAVA_TERRAIN = 7,
  CYCLED_WATER_TERRAIN = 8,
  CYCLED_CLEAR_RIVER = 11,
  CYCLED_MUD_RIVER = 13,
  CYCLED_LAVA_RIVER = 14,
};

// One cycling step of a 16-bit palette: every colour of the inclusive range [first, last] moves to the next
// higher index and the last becomes the first.
void RotatePaletteRange(uint16_t* colours, int first, int last);
// One cycling step of every range that the map sprite of that index cycles (nothing for a null sprite or
// an index that does not cycle).
void CycleSpritePalette(int index, CSprite* sprite);

// The cursor step; then, when due, the palette cycling and every 60 ms the network idle work, the turn timer
// and the music. Re-entered from inside its own work, it returns at once.
void IdleTick();

// --- The driver --------------------------------------------------------------------------------------------

// Clears the new-game choices and the game's map choice (the map file name "test.z8m"), the pending menu
// choice and the idle tick's timing (so that both of its timed steps run at the next pass); loads the
// campaign texts; resumes the music when the sound manager is active or the seat is handed back.
void ResetNewGameSettings();

// The start: managers, palettes, fonts, cursor, sound manager, samples, the logo sequence and the intro,
// the preferences' pending save, the high-score manager, the default save name.
void StartGameMain();
// The logo sequence: the publisher's logos, the studio's, the notice held about five seconds, then the
// intro. On the first launch nothing can be skipped.
void PlayLogoSequence();
// Holds the notice: up to 199 passes of the system step, the idle tick, one input message and a 25 ms
// sleep; a key or mouse button going down ends it early, except on the first launch. Answers the passes.
constexpr int NOTICE_HOLD_PASSES = 199;
constexpr uint32_t NOTICE_HOLD_SLEEP_MS = 25;
int HoldNotice(bool firstLaunch);
// The main menu's backdrop (made when not held) between the side areas and the wide screen's borders,
// pushed to the screen: what each menu pass, and a sub-menu whose load failed, shows under its windows.
void DrawMainMenuBackdrop();
// One pass of the menu loop (the quit flag set by the last pass ends the program first).
void RunMenuPass();
// StartGameMain, then the menu loop for ever.
[[noreturn]] void GameMain();

// The game run for a choice that leads to one: the adventure manager in the chain until the game is left,
// then its outcome.
void RunGame(int32_t choice);
// Sets up the new game prepared by the front end (choice 107) with the loading screen.
void SetUpPreparedGame();
// Its game-state part, stepping the loading bar when one is up: the game state reset with the difficulty,
// the set-up's kept word and (outside a campaign) each player's name, control flags, allowed town choice,
// starting hero and starting bonus kept across the reset; a campaign reads its file and applies the
// scenario's settings; then the first human player current and the game started from the set-up's map.
// Answers StartNewGame's result (0, or -1 when the map failed to load).
int StartPreparedGame();
// Set by the quit choice (and after a network game run that kept network play): the next menu pass ends
// the program.
extern int32_t gDriverQuitFlag;

// The orderly exit's steps for what the driver keeps: the backdrop with the border textures; the fonts
// "Calli10R.fnt", "bigfont.fnt" and "smalfont.fnt" with the player palette; the network samples.
void ReleaseDriverResources();
void ReleaseDriverFonts();
void ReleaseNetworkSamples();

// The driver's flags back to their start; nothing is released (the tests empty the cache whole). Tests only.
void ResetMainDriverForTests();
