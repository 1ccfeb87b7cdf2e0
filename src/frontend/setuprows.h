// The player rows of the selection screen's options page: which person occupies a colour, who may change
// what, how a choice steps through its values, how no two people end up with one hero, and how a row is
// drawn. The rules are plain functions over a SetupRows view (the roster, the scenario's header and set-up,
// and who this machine is), so that they run without a screen; the window's row operations
// (TSingleSelectionWindow::DrawPlayerRow, OnSlotClicked, OpenNameEntry, RenameOwnPlayer, RefreshRowNames,
// SetTownChoice) live in setuprows.cpp and call them.
//
// A row's slot is its colour 0..7. Its occupant is the person (human entry with a network id) holding the
// colour, else the colour's computer entry.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/textentry.h"

struct type_lobby_player;
struct type_lobby_roster;
struct type_game_setup;
class type_map_header;
class TSingleSelectionWindow;

// Widget ids of the rows (c = colour 0..7) and of the page.
enum : int16_t {
  ROW_ID_OPTIONS_BACKGROUND = 102,
  ROW_ID_OPTIONS_TOGGLE = 127,
  ROW_ID_FIRST_KIND = 195,
  ROW_ID_FIRST_HANDICAP = 203,
  ROW_ID_FIRST_TOWN_LEFT = 211,
  ROW_ID_FIRST_TOWN_RIGHT = 219,
  ROW_ID_FIRST_HERO_LEFT = 227,
  ROW_ID_FIRST_HERO_RIGHT = 235,
  ROW_ID_FIRST_BONUS_LEFT = 243,
  ROW_ID_FIRST_BONUS_RIGHT = 251,
  ROW_ID_FIRST_FLAG = 259,
  ROW_ID_TURN_SLIDER = 277,
  ROW_ID_FIRST_HEADER = 278,  // 278, 280, 281, 282 the column headers; 279 the turn label
  ROW_ID_TURN_LABEL = 279,
  ROW_ID_LAST_HEADER = 282,
  ROW_ID_FIRST_NAME = 284,
  ROW_ID_FIRST_NAME_ENTRY = 292,
  ROW_ID_FIRST_HERO_SPOT = 301,
  ROW_ID_FIRST_TOWN_SPOT = 309,
  ROW_ID_FIRST_BONUS_SPOT = 317,
};
// A row is 50 pixels below the one before; the first row's top.
constexpr int32_t ROW_STEP = 50;
constexpr int32_t ROW_FIRST_TOP = 130;
// The starting bonuses.
enum : int32_t { ROW_BONUS_ARTIFACT = 0, ROW_BONUS_GOLD = 1, ROW_BONUS_RESOURCE = 2, ROW_BONUS_RANDOM = 3 };
// General texts: a random town or bonus, a random hero, the name of a computer's row, the name that
// replaces a default "Player".
enum : int { ROW_RANDOM_TEXT = 523, ROW_RANDOM_HERO_TEXT = 524, ROW_DEFAULT_PLAYER_TEXT = 435 };

// What the rules read and change. Pointers, because the window builds one on each use from its own state.
struct SetupRows {
  type_lobby_roster* roster = nullptr;
  const type_map_header* header = nullptr;
  const type_game_setup* setup = nullptr;
  // Saved-game list: each player's out-of-the-game flag (8 bytes); null for a map list.
  const uint8_t* eliminated = nullptr;
  bool savedGameList = false;
  bool hotSeat = false;
  bool network = false;
  bool guest = false;  // a network guest (never changes shared values itself)
  int32_t localNetworkId = 0;

  // The person occupying the slot, or null (a computer slot, or a slot outside 0..7).
  type_lobby_player* FindPlayerBySlot(int32_t slot) const;
  // The slot of the person with that network id, -1 if none.
  int32_t GetPlayerSlot(int32_t networkId) const;
  // The person, else the slot's computer entry; null outside 0..7.
  type_lobby_player* Occupant(int32_t slot) const;
  // The row's place on the page: the playable slots before it (for a saved game, those still in it).
  int32_t GetRowPosition(int32_t slot) const;
  // The allowed-towns mask has more than one bit.
  bool HasTownChoice(int32_t slot) const;
  // Whether this machine may change the row's town or hero.
  bool CanChangeTown(int32_t slot) const;
  bool CanChangeHero(int32_t slot) const;
  // The town type the row shows, -1 random.
  int32_t GetRowTown(int32_t slot) const;
  // The hero the row shows (and the one its right-click pop-up shows), -1 random.
  int32_t GetRowHero(int32_t slot) const;
  int32_t GetRowHeroForHelp(int32_t slot) const;
  // The name the row shows under the hero: the map's own name for its hero, else the hero table's, else
  // the random-hero text.
  std::string GetRowHeroName(int32_t slot) const;
  // Whether a person in another slot has that hero as its current choice.
  bool IsHeroTaken(int32_t hero, int32_t ownSlot) const;
  // Steps the entry's hero choice through -1, 0 .. n - 1, -1 (direction below 0 backwards), passing over
  // the heroes other people chose; stepping onto -1 ends the walk.
  void CycleHeroChoice(int32_t direction, type_lobby_player& entry) const;
  // Slots 7 down to 0: a person whose hero another person holds steps forward to its next free hero.
  void ResolveHeroConflicts() const;
  // The host's (or hot seat's) click on a slot: the slot goes to the next person, and a second click on
  // the same slot gives the displaced person its old slot back.
  void RotateSlotOccupant(int32_t slot) const;
  // The slot has a main town or the random-hero flag: the player may pick a starting hero.
  bool SlotGivesStartingHero(int32_t slot) const;
};

// The "ScnrStar.def" frame of a starting bonus: the artifact 9, gold 8, a resource the frame of its town
// type (0 for a random town), random 10.
int32_t StartingBonusFrame(int32_t bonus, int32_t town);

// The walk of CycleHeroChoice over a list of `heroes` entries, `steps` steps in one direction, with the
// entry at index `taken` held by another person (-1 none): the indexes visited, the start (-1) first.
// The world tool prints it.
std::string HeroCycleWalk(int32_t heroes, int32_t steps, bool backward, int32_t taken);

// The own name's entry of a single-player row: Enter, Tab or leaving the entry commits the text as the
// player's name (TSingleSelectionWindow::RenameOwnPlayer).
class CEnterNameEdit : public textEntryWidget {
 public:
  CEnterNameEdit(TSingleSelectionWindow& owner, int32_t slot, int16_t x, int16_t y, int16_t width, int16_t height);
  int HandleKey(EventMessage& msg) override;
  void OnFocusLost() override;

  TSingleSelectionWindow& owner;
  int32_t slot;
  bool committing = false;
};
