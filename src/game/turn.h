// The turn sequence: a game runs in days, and within a day every player still in the game takes one
// turn, the human seats in index order first, then the computer players. type_game::NextPlayer (game.h)
// ends the current turn and starts the next one: victory checks, autosave, the choice of the next player
// with the new day on the way (type_game::NewDay, which rolls over into the new week and month),
// movement refreshed, the hand-over to another machine in a network game, and the start of the new turn
// (type_game::StartHumanTurn, which runs the map's timed and town events for every player).
//
// The rules live in turn.cpp (ending and starting turns, timed events), newday.cpp (the new day and the
// visibility upkeep), income.cpp (daily income), newweek.cpp (the week's and month's events) and
// neutraltowns.cpp (the weekly reinforcement of neutral towns). Everything the turn shows or asks goes
// through one presenter (turnpresenter.h), so the sequence runs headless. Game thread only.
#pragma once

#include <cstdint>

#include "shell/dialoghooks.h"

class type_game;

struct type_timed_event;
struct type_town_event;

// 1 while a human-controlled player is current.
extern int32_t gCurrentTurnIsHuman;
// The general text lines the turn sequence reads: the hot-seat turn announcement (the player's name),
// the autosave's file name, the status line while it saves, and the seat hand-back question.
enum : int {
  TURN_TEXT_HOT_SEAT = 14,
  TURN_TEXT_AUTOSAVE_NAME = 77,
  TURN_TEXT_AUTOSAVING = 108,
  TURN_TEXT_HAND_BACK = 663,
};
// The array text lines (Arraytxt.txt) of the turn's start: the ten month names, the fifteen week names,
// and the announcement formats: a normal week (its name), a creature week (the creature's name), the
// special creature week (its creature's name), a normal month (its name), a creature month (the
// creature's name), the plague, and the town-loss warnings (the player's name; the other also the days
// left).
enum : int {
  ARRAY_TEXT_MONTH_NAMES = 32,
  ARRAY_TEXT_WEEK_NAMES = 43,
  ARRAY_TEXT_NORMAL_WEEK = 123,
  ARRAY_TEXT_CREATURE_WEEK = 124,
  ARRAY_TEXT_SPECIAL_WEEK = 125,
  ARRAY_TEXT_NORMAL_MONTH = 126,
  ARRAY_TEXT_CREATURE_MONTH = 127,
  ARRAY_TEXT_PLAGUE = 128,
  ARRAY_TEXT_TOWN_LOSS_LAST_DAY = 129,
  ARRAY_TEXT_TOWN_LOSS_DAYS = 130,
};
constexpr int MONTH_NAME_COUNT = 10;
constexpr int WEEK_NAME_COUNT = 15;

// The week's and the month's events (gWeekEventKind, gMonthEventKind, game.h).
enum : int32_t { WEEK_NORMAL = 0, WEEK_CREATURE = 1, WEEK_SPECIAL_CREATURE = 2 };
enum : int32_t { MONTH_NORMAL = 0, MONTH_CREATURE = 1, MONTH_PLAGUE = 2 };

// Message 1016: a computer player's turn starts (payload: the player index as int32).
constexpr int32_t NET_MSG_COMPUTER_TURN = 1016;

// Whether a timed event fires on the day (a day count, 1 on the first day): on its first day, and when it
// repeats every n > 0 days, on every later day n, 2n, ... after it.
bool TimedEventFiresOn(const type_timed_event& event, int32_t dayCount);
// Whether the event concerns the current player: its colour is among the event's players, and the player
// is a human seat or the event applies to computer players too.
bool TimedEventAppliesToCurrentPlayer(const type_timed_event& event);
// The event's resources for the current player. Each sum is taken in 64 bits and held within 0 and the
// int32 maximum, so a loss takes at most what the player holds. A human player sees the resource bar
// updated and the event's text with what changed: a gain as its amount, a loss as the amount taken minus
// 100000 (the message box shows it as a loss).
void ApplyEventResources(const type_timed_event& event);
// A town event on a day it repeats: applied (resources, then the town's buildings and creatures) only when
// its town belongs to the current player.
void ApplyTownEventIfOwner(const type_town_event& event);

// Adds to a resource amount in 64 bits, held within 0 and the int32 maximum.
int32_t AddResourceAmount(int32_t held, int64_t amount);

// The visibility upkeep of a new day. Every faction-4 town with building 17 covers the cells around it
// for every player outside its owner's team; answers whether any town did.
bool ConcealAroundCoverBuildings();
// Marks every cell whose terrain's bit is in the mask explored for the player's team (the cartographers).
void RevealTerrainForPlayer(int player, uint16_t terrainMask);

// Every faction-5 town with building 22 of a player still in the game picks the creature of one of its
// owner's map dwellings (the week's start).
void PickExternalDwellingCreatures();

// The answer to a question whether the computer goes on playing a person's seat: No gives the seat back
// to its person (both human bytes, and the view shows that player's explored cells alone) and answers
// true; anything else, a time-out too, answers false.
bool GiveSeatBackOnNo(type_game& game, int player, int answer);
// The answer to the hand-back question: the seat given back, or the hand-back pending again.
void SettleSeatHandBack(type_game& game, int answer);
// Message 1016 to every peer: the turn of this player starts on this machine.
void TellTurnStarted(int player);
// The seat whose turn follows the player's in the turn order (human seats in index order, then the
// computer players, each still in the game), as NextPlayer walks it but without the new day it runs on the
// way; -1 when nobody is left. Reads the game only: what a peer's turn change is held against.
int NextSeatInTurnOrder(const type_game& game, int player);

// Puts the globals above back. Tests only.
void ResetTurnGlobalsForTests();
