// The adventure window's chat line (widget 38): a game chat line whose finished text is first compared
// with the cheat codes (outside network and hot-seat games), then, when it is exactly "bmtncr", hands the
// local player's turns to the computer player (solo play), and is then sent as chat.
//
// The cheat codes are held only scrambled: ScrambleLetters of the typed text is compared with them, so
// the plain codes appear nowhere in the program or its log.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "net/chatedit.h"

struct Preferences;

// Solo play: the local player's turns are the computer player's. The flag lives with the battle rules
// that read it (combatmgr.h); the player is the one that typed the word.
extern int32_t gSoloPlayer;
// While set, outside network and hot-seat games, opening a town builds every building it lacks.
extern uint8_t gTownBuildAllFlag;

// The word that starts solo play.
constexpr const char* SOLO_PLAY_WORD = "bmtncr";
// What a matched cheat (1 to 14) is sent as, and the store achievement it unlocks.
constexpr int CHEAT_REPLACEMENT_TEXT = 261;
constexpr int CHEAT_ACHIEVEMENT = 12;
constexpr int CHEAT_CODE_COUNT = 15;

// At most 199 characters; each letter lower-cased and replaced through the substitution table, any
// other character kept.
std::string ScrambleLetters(const char* text);
// The code (1..15) whose scrambled form the scrambled text equals; 0 for none.
int MatchCheatCode(const std::string& scrambled);
// Carries out a code for the current player (and its selected hero). False when it did nothing: a hero
// code without a selected hero. Code 15 answers true but is not a cheat that marks the game.
bool ApplyCheatCode(int code);
// The solo-play preferences: the five combat options 1, the combat speed 2, both movement speeds 4.
void SetSoloPlayPreferences(Preferences& prefs);

class CAdventurMapChatEdit : public CGameChatEdit {
 public:
  // 127 characters, "smalfont.fnt", over "AdRollvr.pcx"; closed.
  CAdventurMapChatEdit(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id);
  // Cheat codes, the solo word, then the text submitted as chat and the line closed.
  void SendText(const char* line, int32_t target) override;
};
