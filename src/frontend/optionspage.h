// The advanced options page of the selection screen: one row per playable colour of the selected
// scenario (who plays it, the handicap, the town, the starting hero and bonus) and the turn-duration
// slider. The page's window operations (TSingleSelectionWindow::ToggleOptionsPage, HideOptionsPage,
// AssignColours, GiveFreeColour, BuildHeroChoices, ApplyPlayersToGame and the row commands) are in
// optionspage.cpp; the steps of a town or bonus arrow are plain functions here, tested from tables.
//
// Single player and hot seat keep the rows of the Begin click until the game is built from them
// (TakeChosenPlayers), where the random choices (a random town) are drawn from the rule generator, so
// that a seeded start repeats its set-up.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "frontend/lobby.h"

class heroWindow;
class RandomSource;
class type_game;
class type_map_header;

// The town a town arrow gives: t is the row's town type (-1 random), direction -1 left or +1 right,
// allowed the slot's allowed-towns mask, freeTown the slot's free-town flag.
int32_t StepTownChoice(int32_t t, int32_t direction, uint8_t allowed, bool freeTown);
// The bonus a bonus arrow gives: noHero when the row can have no starting hero (bonus 0 is passed over),
// randomTown when its town is random (bonus 2 is passed over).
int32_t StepBonusChoice(int32_t bonus, int32_t direction, bool noHero, bool randomTown);

// One person's colours: the first colour only a person may play is that person's, and it and every later
// colour a person may play become the computer's in the header (the person's own is then given by the
// caller). The first such colour, or -1 when there is none (the header unchanged).
int32_t LeaveLaterColoursToComputers(type_map_header& header);

// What ApplyPlayersToGame needs to know of the machine and the game being set up.
struct PlayersToGame {
  bool network = false;
  bool hotSeat = false;
  bool loadMode = false;
  bool host = true;
  bool setCurrentPlayer = false;
  int32_t localNetworkId = 0;
};
// The rows into the game state: the people's names, seats and control, every colour's bonus choice,
// and outside load mode the set-up's bonus, town (a random one drawn from random), handicap and starting
// hero. The number of people comes back; the local player index is set.
int ApplyPlayersToGame(type_game& game, const type_lobby_roster& roster, const PlayersToGame& how,
                       RandomSource& random);

// The people of this machine into a fresh roster's table: the player (single player) or each named person
// of hot seat, numbered from LOBBY_LOCAL_PLAYER_ID on.
constexpr int32_t LOBBY_LOCAL_PLAYER_ID = 1;
void FillLocalRoster(type_lobby_roster& roster);

// The rows a single-player or hot-seat Begin or Load left for the start, taken once (false when none were
// left).
bool TakeChosenPlayers(type_lobby_roster& roster);
void KeepChosenPlayers(const type_lobby_roster& roster);
void ForgetChosenPlayers();

// The turn slider's callback: the window's turn duration (the lobby's setter).
void TurnDurationChanged(int32_t value, heroWindow* window);
